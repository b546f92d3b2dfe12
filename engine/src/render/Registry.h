#pragma once

#include <cstdint>
#include <vector>

namespace engine::detail {

/// Live components of one kind for the renderer: O(1) add and remove through an index the
/// component keeps. Order is not kept.
template <class T>
class Registry {
 public:
  void Add(T* item, std::int32_t& index) {
    if (index >= 0) return;
    index = static_cast<std::int32_t>(m_items.size());
    m_items.push_back(item);
    m_indices.push_back(&index);
  }
  void Remove(std::int32_t& index) {
    if (index < 0) return;
    auto i = static_cast<std::size_t>(index);
    m_items[i] = m_items.back();
    m_indices[i] = m_indices.back();
    *m_indices[i] = index;
    m_items.pop_back();
    m_indices.pop_back();
    index = -1;
  }
  const std::vector<T*>& items() const { return m_items; }

 private:
  std::vector<T*> m_items;
  std::vector<std::int32_t*> m_indices;
};

}  // namespace engine::detail
