// In-process hooks: chains per kind, the newest first, walked with CallNextHookEx.
#include <algorithm>
#include <vector>

#include "window/window_state.h"

namespace platform::win {

namespace {

struct Hook {
  HHOOK handle;
  int kind;
  HOOKPROC proc;
  bool removed;
};

struct Hooks {
  std::vector<Hook> chain;  // all kinds, the newest first
  std::uintptr_t next = 0x3000;
  std::vector<HHOOK> running;  // the hooks being called, innermost last; removed hooks are
                               // dropped when none runs
};

Hooks& hooks() {
  static Hooks h;
  return h;
}

bool knownKind(int kind) {
  return kind == WH_GETMESSAGE || kind == WH_CALLWNDPROC || kind == WH_MOUSE ||
         kind == WH_CALLWNDPROCRET;
}

// Calls the first live hook of kind from position start on.
LRESULT callFrom(std::size_t start, int kind, int code, WPARAM wParam, LPARAM lParam) {
  Hooks& h = hooks();
  for (std::size_t i = start; i < h.chain.size(); ++i) {
    if (h.chain[i].kind != kind || h.chain[i].removed) continue;
    HOOKPROC proc = h.chain[i].proc;
    h.running.push_back(h.chain[i].handle);
    LRESULT result = proc(code, wParam, lParam);
    h.running.pop_back();
    if (h.running.empty()) std::erase_if(h.chain, [](const Hook& k) { return k.removed; });
    return result;
  }
  return 0;
}

}  // namespace

bool hooksInstalled(int kind) {
  const auto& chain = hooks().chain;
  return std::any_of(chain.begin(), chain.end(),
                     [kind](const Hook& k) { return k.kind == kind && !k.removed; });
}

LRESULT hooksCall(int kind, int code, WPARAM wParam, LPARAM lParam) {
  return callFrom(0, kind, code, wParam, lParam);
}

}  // namespace platform::win

using namespace platform::win;

HHOOK SetWindowsHookExA(int kind, HOOKPROC proc, HINSTANCE, DWORD) {
  if (!knownKind(kind) || !proc) return nullptr;
  Hooks& h = hooks();
  HHOOK handle = reinterpret_cast<HHOOK>(h.next++);
  h.chain.insert(h.chain.begin(), Hook{handle, kind, proc, false});
  return handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  Hooks& h = hooks();
  auto it = std::find_if(h.chain.begin(), h.chain.end(),
                         [hook](const Hook& k) { return k.handle == hook && !k.removed; });
  if (it == h.chain.end()) return FALSE;
  if (!h.running.empty())
    it->removed = true;
  else
    h.chain.erase(it);
  return TRUE;
}

// The chain goes on after the hook that is running (which may have unhooked itself); the handle
// given counts only outside a hook.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  Hooks& h = hooks();
  if (!h.running.empty()) hook = h.running.back();
  auto it = std::find_if(h.chain.begin(), h.chain.end(),
                         [hook](const Hook& k) { return k.handle == hook; });
  if (it == h.chain.end()) return 0;
  std::size_t next = static_cast<std::size_t>(it - h.chain.begin()) + 1;
  return callFrom(next, it->kind, code, wParam, lParam);
}
