/*
 * Lets a test check the order and number of engine callbacks, across several objects when they
 * share one journal.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace skyfare::test {

/// A component that writes every lifecycle call it gets into a shared journal as "name:Hook".
class Recorder : public engine::Behaviour {
 public:
  explicit Recorder(std::vector<std::string>* journal = nullptr, std::string tag = "R") : m_journal(journal), m_tag(std::move(tag)) {}

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* hook) {
    if (m_journal) m_journal->push_back(m_tag + ":" + hook);
  }
  // Not owned: it must outlive the component, because OnDestroy still writes to it. Null, the
  // default, records nothing.
  std::vector<std::string>* m_journal;
  std::string m_tag;
};

}  // namespace skyfare::test
