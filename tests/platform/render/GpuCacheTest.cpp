// The GPU cache uploads textures while a frame is being drawn: an upload must leave the texture
// units as the drawing pass set them.
#include "platform/render/GpuCache.h"

#include "GlFixture.h"
#include "RenderLogCapture.h"
#include "platform/render/Bitmap.h"
#include "platform/render/Texture.h"

#include <algorithm>
#include <epoxy/gl.h>
#include <memory>
#include <vector>

namespace citybus::render_test {
namespace {

class GpuCacheTest : public GlFixture {};

TEST_F(GpuCacheTest, AnUploadGivesTheActiveUnitItsTextureBack) {
  GLuint shadow = 0;
  glGenTextures(1, &shadow);
  glActiveTexture(GL_TEXTURE3);
  glBindTexture(GL_TEXTURE_2D, shadow);

  {
    GpuCache cache;
    for (const bool smooth : {true, false}) {
      auto texture =
          std::make_shared<Texture>(Bitmap(8, 4, {200, 40, 40, 255}), TextureWrap::Repeat, smooth);
      const unsigned uploaded = cache.Get(texture);
      EXPECT_NE(uploaded, 0u);
      EXPECT_NE(uploaded, shadow);
      GLint active = 0;
      glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
      GLint bound = 0;
      glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
      EXPECT_EQ(active, GL_TEXTURE3) << "smooth " << smooth;
      EXPECT_EQ(static_cast<GLuint>(bound), shadow) << "smooth " << smooth;
    }
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glDeleteTextures(1, &shadow);
}

// Level 0 of a GL texture, top row first like a Bitmap.
Bitmap ReadBack(unsigned name, int width, int height) {
  Bitmap image(width, height);
  std::vector<std::uint8_t> rows(image.Bytes().size());
  glBindTexture(GL_TEXTURE_2D, name);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height; ++y) {
    std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * rowBytes), rowBytes,
                image.Bytes().begin() + static_cast<std::ptrdiff_t>(y * rowBytes));
  }
  return image;
}

// A texture that lets its pixels go once uploaded has them on the GPU and none left in memory;
// asking again neither uploads nor complains; an ordinary texture keeps its pixels.
TEST_F(GpuCacheTest, ATextureThatDropsItsPixelsHasThemOnTheGpuOnly) {
  Bitmap pattern(4, 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) {
      pattern.Set(x, y,
                  {static_cast<std::uint8_t>(40 * x), static_cast<std::uint8_t>(100 * y), 7, 255});
    }
  }
  GpuCache cache;
  auto dropping = std::make_shared<Texture>(pattern, TextureWrap::Clamp, true);
  dropping->DropPixelsOnceUploaded();
  auto keeping = std::make_shared<Texture>(pattern, TextureWrap::Clamp, true);
  EXPECT_EQ(dropping->Pixels().Bytes(), pattern.Bytes()) << "kept until the upload";
  RenderLogCapture log;
  const unsigned name = cache.Get(dropping);
  EXPECT_TRUE(dropping->Pixels().Empty());
  EXPECT_EQ(ReadBack(name, 4, 2).Bytes(), pattern.Bytes());
  EXPECT_EQ(cache.Get(dropping), name);
  EXPECT_EQ(ReadBack(name, 4, 2).Bytes(), pattern.Bytes());
  EXPECT_TRUE(log.Empty());
  cache.Get(keeping);
  EXPECT_EQ(keeping->Pixels().Bytes(), pattern.Bytes());
}

} // namespace
} // namespace citybus::render_test
