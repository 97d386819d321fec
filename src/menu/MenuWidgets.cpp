/*
 * Builds the menu's widgets as child objects of a given parent, each placed by a RectTransform and
 * dressed with images, labels and buttons. Widget and Filling create the objects, and the other
 * builders stack on them: a button is a widget with a panel image, a lock is a filling cover with
 * its own button. The references returned let the caller adjust a part or attach callbacks with
 * OnClick.
 */
#include "menu/MenuWidgets.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace citybus::MenuWidgets {

SceneObject& Widget(SceneObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 size,
                    glm::vec2 offset) {
  SceneObject& widget = parent.GetScene().CreateObject(name, &parent);
  widget.AddComponent<RectTransform>().SetCorner(anchor, size, offset);
  return widget;
}

SceneObject& Filling(SceneObject& parent, const std::string& name, float inset) {
  SceneObject& widget = parent.GetScene().CreateObject(name, &parent);
  widget.AddComponent<RectTransform>().Stretch(inset);
  return widget;
}

Image& AddImage(SceneObject& object, glm::vec4 colour, const std::string& sprite) {
  auto& image = object.AddComponent<Image>();
  image.colour = colour;
  image.sprite = sprite;
  return image;
}

Label& AddText(SceneObject& parent, const std::string& name, const std::string& text,
               float fontSize, glm::vec2 anchor, glm::vec2 size, glm::vec2 offset) {
  auto& label = Widget(parent, name, anchor, size, offset).AddComponent<Label>();
  label.text = text;
  label.fontSize = fontSize;
  label.colour = kWhite;
  return label;
}

// Sizes follow the button's height: at 100 high the icon is 62 and the caption's font 42, capped
// at 110 and 64 for tall buttons. With no caption the icon sits in the centre and no "Text" child
// exists.
Button& AddButton(SceneObject& parent, const std::string& name, const std::string& caption,
                  glm::vec2 anchor, glm::vec2 size, glm::vec2 offset, glm::vec4 colour,
                  const std::string& icon) {
  SceneObject& object = Widget(parent, name, anchor, size, offset);
  AddImage(object, colour, "panel");
  auto& button = object.AddComponent<Button>();
  const float iconSize = std::min(size.y * 0.62f, 110.0f);
  float textShift = 0.0f;
  if (!icon.empty()) {
    const bool alone = caption.empty();
    SceneObject& picture =
        alone ? Widget(object, "Icon", {0.5f, 0.5f}, glm::vec2(iconSize))
              : Widget(object, "Icon", {0.0f, 0.5f}, glm::vec2(iconSize), {size.y * 0.22f, 0.0f});
    auto& image = AddImage(picture, kWhite, icon);
    image.raycastTarget = false;
    // Half the icon's width: a 62 icon moves the caption 31 to the right and narrows its box by
    // 62, keeping the text clear of the icon.
    textShift = alone ? 0.0f : iconSize * 0.5f;
  }
  if (!caption.empty()) {
    Label& text = AddText(object, "Text", caption, std::min(size.y * 0.42f, 64.0f), {0.5f, 0.5f},
                          {size.x - textShift * 2.0f, size.y}, {textShift, 0.0f});
    // Picture and caption give up touches so that they don't stand in the way of the button
    // beneath.
    text.raycastTarget = false;
  }
  return button;
}

// Appends, so callbacks added earlier stay and run first.
void OnClick(Button& button, std::function<void()> call) {
  button.onClick.push_back(std::move(call));
}

Button& AddLock(SceneObject& parent, const std::string& price, float iconSize) {
  SceneObject& cover = Filling(parent, "Lock");
  AddImage(cover, kLockCover, "panel");
  auto& button = cover.AddComponent<Button>();
  button.pressedTint = {0.85f, 0.85f, 0.85f, 1.0f};
  // Makes room for the price: at the default 90 the padlock rises 27 and the tag sits 49.5 below
  // the centre. Without a price it stays centred.
  const float lift = price.empty() ? 0.0f : iconSize * 0.3f;
  AddImage(Widget(cover, "Padlock", {0.5f, 0.5f}, glm::vec2(iconSize), {0.0f, lift}), kGold, "lock")
      .raycastTarget = false;
  if (!price.empty()) {
    SceneObject& tag = Widget(cover, "Price", {0.5f, 0.5f}, {iconSize * 3.2f, iconSize * 0.6f},
                              {0.0f, -iconSize * 0.55f});
    AddImage(Widget(tag, "Coin", {0.0f, 0.5f}, glm::vec2(iconSize * 0.5f)), kGold, "coin")
        .raycastTarget = false;
    Label& amount = AddText(tag, "Text", price, iconSize * 0.42f, {0.5f, 0.5f},
                            {iconSize * 2.6f, iconSize * 0.6f}, {iconSize * 0.3f, 0.0f});
    amount.colour = kGold;
  }
  return button;
}

} // namespace citybus::MenuWidgets
