#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace engine {

class Object;
class GameObject;
class Transform;
struct Vector3;
struct Quaternion;

namespace detail {

class EngineCore;

/// Slot table behind `Ref`: a slot holds the live object and a generation that grows when it dies.
struct ObjectSlot {
  Object* object = nullptr;
  std::uint32_t generation = 1;
  std::uint32_t nextFree = 0;
};

class ObjectTable {
 public:
  struct Id {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
  };
  static Id Allocate(Object* object);
  static void Release(Id id);
  /// An id whose slot holds no object yet; `Rebind` gives it one.
  static Id Reserve() { return Allocate(nullptr); }
  static Id Rebind(Id id, Object* object) {
    Slots().data[id.index].object = object;
    return id;
  }
  /// Null when the slot's object was destroyed or the id is empty.
  static Object* Get(Id id) {
    if (id.index == 0 || id.index >= Slots().size) return nullptr;
    const ObjectSlot& s = Slots().data[id.index];
    return s.generation == id.generation ? s.object : nullptr;
  }
  static std::size_t LiveCount();

 private:
  struct Storage {
    ObjectSlot* data = nullptr;
    std::uint32_t size = 0;
    std::uint32_t capacity = 0;
    std::uint32_t freeHead = 0;
    std::size_t live = 0;
    ~Storage();
  };
  static Storage& Slots() {
    static Storage storage;
    return storage;
  }
};

/// Simple class name of a type, without namespaces ("HoverCarControl").
std::string SimpleTypeName(const std::type_info& type);

}  // namespace detail

/// Base of everything with an identity that `Ref` can point to.
class Object {
 public:
  std::string name;

  virtual ~Object();
  Object& operator=(const Object&) = delete;

  /// Unique for the life of the process.
  std::uint64_t GetInstanceID() const { return (std::uint64_t{m_id.generation} << 32) | m_id.index; }
  detail::ObjectTable::Id id() const { return m_id; }
  /// True once `Destroy` was called, before the object is gone at the end of the frame.
  bool IsDestroyPending() const { return m_destroyPending; }
  /// The dynamic class name without namespaces.
  std::string TypeName() const { return detail::SimpleTypeName(typeid(*this)); }

  /// Destroys a game object (with its children and components) or a single component at the
  /// end of the frame.
  static void Destroy(Object& object);
  static void Destroy(Object* object) {
    if (object) Destroy(*object);
  }
  /// Destroys at once. For tests and tools; callers must not hold raw pointers into it.
  static void DestroyImmediate(Object& object);
  /// Makes a root game object (or the root of the given one) survive scene loads.
  static void DontDestroyOnLoad(Object& object);

  /// A deep copy of `original` with its children and components, in the active scene.
  static GameObject& Instantiate(const GameObject& original);
  static GameObject& Instantiate(const GameObject& original, Transform* parent);
  static GameObject& Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation);

 protected:
  Object();
  explicit Object(std::string objectName);
  /// Copies the name only: the copy is a new object with its own identity.
  Object(const Object& other);

 private:
  friend class detail::EngineCore;
  detail::ObjectTable::Id m_id;
  bool m_destroyPending = false;
};

}  // namespace engine
