// Paths shortened for display by leaving out middle directories.
#include "glyphdesk/shell/progress.h"

namespace {

bool isSeparator(char c) {
  return c == '/' || c == '\\';
}

}  // namespace

std::string pathAbbreviate(std::string_view text, size_t limit) {
  if (text.size() <= limit || limit <= 4) return std::string(text);
  const size_t budget = limit - 4;
  const size_t n = text.size();
  size_t head = 0;    // text[0, head)
  size_t tailAt = n;  // text[tailAt, n)
  for (;;) {
    size_t p = tailAt;  // the tail grows left to the previous separator, or to the head
    while (p > head && !isSeparator(text[p - 1])) --p;
    if (p > head) --p;
    if (head + (n - p) > budget) {
      if (head == 0) tailAt = n - budget;
      break;
    }
    tailAt = p;
    size_t q = head;  // the head grows right to the next separator, or to the tail
    while (q < tailAt && !isSeparator(text[q])) ++q;
    if (q < tailAt) ++q;
    if (q + (n - tailAt) > budget) break;
    head = q;
  }
  return std::string(text.substr(0, head)) + "..." + std::string(text.substr(tailAt));
}
