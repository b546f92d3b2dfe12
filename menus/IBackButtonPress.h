#pragma once

/// Something that reacts to the back key.
class IBackButtonPress {
 public:
  virtual void OnBackBtnPress() = 0;

 protected:
  ~IBackButtonPress() = default;
};
