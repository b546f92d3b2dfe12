/*
 * Checks that the static Store passes its calls to whichever KeyValueStore is bound and throws
 * while none is.
 */
#include "engine/core/Store.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using engine::KeyValueStore;
using engine::Store;

TEST(StoreTest, ForwardsToTheBoundStoreAndThrowsWhenNoneIs) {
  Store::Bind(nullptr);
  EXPECT_FALSE(Store::IsBound());
  try {
    Store::GetInt("Coins");
    FAIL() << "expected std::logic_error";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "no saved store is bound");
  }

  KeyValueStore first("");
  KeyValueStore second("");
  Store::Bind(&first);
  Store::SetInt("Coins", 10);
  Store::SetString("Name", "Ada");
  // Binding another store redirects later calls and leaves the first one's values untouched, so
  // both can be read directly after unbinding.
  Store::Bind(&second);
  EXPECT_FALSE(Store::HasKey("Coins"));
  Store::SetFloat("Volume", 0.5f);
  Store::Bind(nullptr);

  EXPECT_EQ(first.GetInt("Coins"), 10);
  EXPECT_EQ(first.GetString("Name"), "Ada");
  EXPECT_EQ(second.GetFloat("Volume"), 0.5f);
  EXPECT_THROW(Store::Save(), std::logic_error);
}

}  // namespace
