// The GPU cache uploads textures while a frame is being drawn: an upload must leave the texture
// units as the drawing pass set them.
#include "platform/render/GpuCache.h"

#include "GlFixture.h"
#include "platform/render/Bitmap.h"
#include "platform/render/Texture.h"

#include <epoxy/gl.h>
#include <memory>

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

} // namespace
} // namespace citybus::render_test
