// Catches the message boxes that MessageBoxA shows while it lives: records each box's caption,
// text and style and answers it with OK, so that code that shows a box runs on.
#pragma once

#include <string>
#include <vector>

#include "platform/input.h"

namespace qztest {

struct CaughtBox {
  std::string caption;
  std::string text;
  unsigned style;
};

class BoxCatcher {
 public:
  BoxCatcher();
  ~BoxCatcher();
  BoxCatcher(const BoxCatcher&) = delete;
  BoxCatcher& operator=(const BoxCatcher&) = delete;

  const std::vector<CaughtBox>& boxes() const { return boxes_; }
  void clear() { boxes_.clear(); }

 private:
  static LRESULT onMessage(int code, WPARAM wParam, LPARAM lParam);
  HHOOK hook_;
  std::vector<CaughtBox> boxes_;
};

}  // namespace qztest
