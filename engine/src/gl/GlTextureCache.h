#pragma once

#include <cstdint>
#include <unordered_map>

namespace engine {
class Texture;
}

namespace engine::detail {

/// GL textures for engine textures, keyed by the texture's uid: uploaded on first use and again
/// when its version changes; textures unused for a while are dropped.
class GlTextureCache {
 public:
  ~GlTextureCache();
  /// GL name for `texture`, uploading when needed.
  unsigned Get(const Texture& texture);
  /// Call once per frame: ages entries and drops stale ones.
  void EndFrame();
  void Release();
  std::size_t size() const { return m_entries.size(); }

 private:
  struct Entry {
    unsigned id = 0;
    std::uint32_t version = 0;
    std::uint64_t lastUsed = 0;
  };
  std::unordered_map<std::uint64_t, Entry> m_entries;
  std::uint64_t m_frame = 0;
};

}  // namespace engine::detail
