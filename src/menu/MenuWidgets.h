#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <string>

namespace citybus {

class Button;
class Image;
class Label;
class Scene;
class SceneObject;

// The menu's building blocks, sized in reference pixels of the 1920 x 1080 canvas.
namespace MenuWidgets {

// The menu's colours.
inline constexpr glm::vec4 kPanel{0.08f, 0.11f, 0.18f, 0.92f};
inline constexpr glm::vec4 kBackdrop{0.06f, 0.09f, 0.15f, 1.0f};
inline constexpr glm::vec4 kGreen{0.16f, 0.7f, 0.32f, 1.0f};
inline constexpr glm::vec4 kBlue{0.16f, 0.46f, 0.86f, 1.0f};
inline constexpr glm::vec4 kOrange{0.95f, 0.55f, 0.12f, 1.0f};
inline constexpr glm::vec4 kGrey{0.32f, 0.35f, 0.4f, 1.0f};
inline constexpr glm::vec4 kGold{1.0f, 0.82f, 0.2f, 1.0f};
inline constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 kLockCover{0.03f, 0.04f, 0.07f, 0.78f};

// An empty widget at an anchor point of its parent.
SceneObject& Widget(SceneObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 size,
                    glm::vec2 offset = {});
// A widget filling its parent, less an inset.
SceneObject& Filling(SceneObject& parent, const std::string& name, float inset = 0.0f);
Image& AddImage(SceneObject& object, glm::vec4 colour, const std::string& sprite = {});
Label& AddText(SceneObject& parent, const std::string& name, const std::string& text,
               float fontSize, glm::vec2 anchor, glm::vec2 size, glm::vec2 offset = {});
// A rounded button with a caption and, when given, an icon left of it.
Button& AddButton(SceneObject& parent, const std::string& name, const std::string& caption,
                  glm::vec2 anchor, glm::vec2 size, glm::vec2 offset, glm::vec4 colour,
                  const std::string& icon = {});
// Calls, in order, when the button is clicked.
void OnClick(Button& button, std::function<void()> call);
// A dark cover with a padlock and, when the price is not empty, the price with a coin. It
// catches the touches meant for what it covers.
Button& AddLock(SceneObject& parent, const std::string& price, float iconSize = 90.0f);

} // namespace MenuWidgets

} // namespace citybus
