/*
 * Keeps one GL texture per engine texture, keyed by uid, and uploads the pixels again when the
 * version has changed. Get stamps the entry with the current frame; EndFrame advances that frame
 * and drops entries left unused for long.
 */
#include "GlTextureCache.h"

#include <epoxy/gl.h>

#include "engine/render/Texture.h"

namespace engine::detail {

namespace {
// A texture not drawn for this many frames is dropped; it comes back on its next draw.
constexpr std::uint64_t kStaleFrames = 600;
}  // namespace

GlTextureCache::~GlTextureCache() = default;

unsigned GlTextureCache::Get(const Texture& texture) {
  // A uid not seen before gets an empty entry with id 0, which leads to the creation below.
  Entry& e = m_entries[texture.uid()];
  e.lastUsed = m_frame;
  if (e.id != 0 && e.version == texture.version()) return e.id;
  if (e.id == 0) {
    glGenTextures(1, &e.id);
    glBindTexture(GL_TEXTURE_2D, e.id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  } else {
    glBindTexture(GL_TEXTURE_2D, e.id);
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Rows are stored bottom-up, which is what GL expects.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width(), texture.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               texture.pixels().data());
  e.version = texture.version();
  return e.id;
}

void GlTextureCache::EndFrame() {
  ++m_frame;
  // Sweeps run every 64 frames, so a drop can come late: a texture last used at frame 50 has age
  // 590 at frame 640 and goes at 704.
  if (m_frame % 64 != 0) return;
  for (auto it = m_entries.begin(); it != m_entries.end();) {
    if (m_frame - it->second.lastUsed > kStaleFrames) {
      glDeleteTextures(1, &it->second.id);
      it = m_entries.erase(it);
    } else {
      ++it;
    }
  }
}

void GlTextureCache::Release() {
  for (auto& [uid, e] : m_entries) glDeleteTextures(1, &e.id);
  m_entries.clear();
}

}  // namespace engine::detail
