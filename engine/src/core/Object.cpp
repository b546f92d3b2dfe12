/*
 * Gives each Object an id made of a slot index and a generation, so that an id outliving its
 * object can be recognised as stale. Constructors take a slot and the destructor releases it.
 * Copies first use up the ids set through ReserveIds, in order, then fall back to fresh slots.
 * Destroying and instantiating are passed on to the current EngineCore.
 */
#include "engine/core/Object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "core/EngineCore.h"
#include "core/ReservedIds.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace engine {

namespace detail {

const RefRemap* RefRemap::active = nullptr;

// Ids reserved ahead of copying a tree: copies take them in order so that Refs can be
// remapped to objects that do not exist yet.
ReservedIds* g_reserved = nullptr;

ObjectTable::Storage::~Storage() { std::free(data); }

// Slot 0 is set aside on first use, so a freeHead of 0 can mean that the free list is empty. Freed
// slots are reused before new ones are added.
ObjectTable::Id ObjectTable::Allocate(Object* object) {
  Storage& s = Slots();
  if (s.size == 0) {
    s.capacity = 1024;
    s.data = static_cast<ObjectSlot*>(std::calloc(s.capacity, sizeof(ObjectSlot)));
    s.data[0] = ObjectSlot{};
    s.size = 1;
  }
  std::uint32_t index = s.freeHead;
  if (index != 0) {
    s.freeHead = s.data[index].nextFree;
  } else {
    if (s.size == s.capacity) {
      std::uint32_t grown = s.capacity * 2;
      // Growth doubles the table, 1024 to 2048 and so on, and may move it, so a pointer to a slot
      // must not be held across Allocate.
      auto* bigger = static_cast<ObjectSlot*>(std::realloc(s.data, grown * sizeof(ObjectSlot)));
      if (!bigger) throw std::bad_alloc();
      s.data = bigger;
      s.capacity = grown;
    }
    index = s.size++;
    s.data[index] = ObjectSlot{};
  }
  s.data[index].object = object;
  s.data[index].nextFree = 0;
  ++s.live;
  return Id{index, s.data[index].generation};
}

// Zero, out-of-range and stale ids are ignored, so releasing twice does no harm. Releasing slot 5
// at generation 3 raises it to 4; the next Allocate returns 5 with generation 4, and the old id no
// longer matches.
void ObjectTable::Release(Id id) {
  Storage& s = Slots();
  if (id.index == 0 || id.index >= s.size || s.data[id.index].generation != id.generation) return;
  ObjectSlot& slot = s.data[id.index];
  slot.object = nullptr;
  ++slot.generation;
  slot.nextFree = s.freeHead;
  s.freeHead = id.index;
  --s.live;
}

std::size_t ObjectTable::LiveCount() { return Slots().live; }

std::string SimpleTypeName(const std::type_info& type) {
  int status = 0;
  // The demangled name is allocated with malloc, hence free as the deleter. If demangling fails,
  // the mangled name is used.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  std::string full = status == 0 && demangled ? demangled.get() : type.name();
  // Drop template arguments' namespaces only at the top level: "engine::Ref<X>" -> "Ref<X>".
  std::size_t depth = 0;
  std::size_t cut = 0;
  for (std::size_t i = 0; i < full.size(); ++i) {
    char ch = full[i];
    if (ch == '<') ++depth;
    if (ch == '>' && depth > 0) --depth;
    // The last "::" outside angle brackets wins: "engine::Ref<engine::X>" is cut at 8 and gives
    // "Ref<engine::X>".
    if (depth == 0 && ch == ':' && i + 1 < full.size() && full[i + 1] == ':') cut = i + 2;
  }
  return full.substr(cut);
}

void ThrowAbsentRef(const std::type_info& type) {
  throw std::logic_error("Ref<" + SimpleTypeName(type) + "> is absent: the object was never set or has been destroyed");
}

// Only the pointer is kept, so the set must stay alive until another call replaces it. Null turns
// reserved ids off.
void ReserveIds(ReservedIds* reserved) { g_reserved = reserved; }

}  // namespace detail

namespace {

// Advancing next hands out each entry once. With no set, or one used up, the copy gets a newly
// allocated id.
detail::ObjectTable::Id TakeId(Object* self) {
  if (detail::g_reserved && detail::g_reserved->next < detail::g_reserved->ids.size()) {
    detail::ObjectTable::Id id = detail::g_reserved->ids[detail::g_reserved->next++];
    return detail::ObjectTable::Rebind(id, self);
  }
  return detail::ObjectTable::Allocate(self);
}

}  // namespace

Object::Object() : m_id(detail::ObjectTable::Allocate(this)) {}

Object::Object(std::string objectName) : name(std::move(objectName)), m_id(detail::ObjectTable::Allocate(this)) {}

// A copy takes the name but never the other object's id. Only this constructor draws on the
// reserved ids, so objects built in other ways meanwhile do not shift their order.
Object::Object(const Object& other) : name(other.name), m_id(TakeId(this)) {}

Object::~Object() { detail::ObjectTable::Release(m_id); }

void Object::Destroy(Object& object) { detail::EngineCore::Current().Destroy(object); }
void Object::DestroyImmediate(Object& object) { detail::EngineCore::Current().DestroyImmediate(object); }
void Object::DontDestroyOnLoad(Object& object) { detail::EngineCore::Current().DontDestroyOnLoad(object); }

GameObject& Object::Instantiate(const GameObject& original) { return detail::EngineCore::Current().Instantiate(original, nullptr); }

GameObject& Object::Instantiate(const GameObject& original, Transform* parent) {
  return detail::EngineCore::Current().Instantiate(original, parent);
}

GameObject& Object::Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation) {
  GameObject& copy = detail::EngineCore::Current().Instantiate(original, nullptr);
  // The pose is applied once Instantiate has returned, so code it runs on the copy does not see
  // this position and rotation yet.
  copy.transform().SetPositionAndRotation(position, rotation);
  return copy;
}

}  // namespace engine
