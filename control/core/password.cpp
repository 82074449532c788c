// The password key: key texts, their check word, and registryPasswordInit.
#include "password.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "creg.h"
#include "glyphdesk/shell/shell_utils.h"
#include "qzctrl.h"
#include "registry_profile.h"
#include "settings_store.h"

// Makes and checks password key texts and decides whether the user has a key of their own.
// registryPasswordInit first needs a valid "PasswordID" in the default user's tree; without it
// nothing is changed. "PasswordShared" then picks the path: sharedKey removes the user's value,
// userKey keeps a valid one or stores a new one from passwordMakeKeyText. Making and checking both
// rest on passwordCheckWord, so they have to change together.
constexpr DWORD kKeyTextSize = 260;

namespace qz {
namespace {

constexpr uint16_t kCheckSeed = 0x5A17;

// The shift works on an int, so high bits survive until they are brought round: 0x5A17 by 5 is
// 0x42E0 | 0x000B = 0x42EB.
uint16_t rotateLeft(uint16_t v, int n) {
  return static_cast<uint16_t>((v << n) | (v >> (16 - n)));
}

bool secureRandom(void* out, size_t size) {
  auto* p = static_cast<unsigned char*>(out);
  while (size > 0) {
    ssize_t n = ::getrandom(p, size, 0);
    if (n < 0) {
      // A signal may interrupt getrandom, and it may deliver fewer bytes than asked for; the loop
      // goes on until the whole buffer is filled.
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool parseHexWord(const char*& p, uint16_t& out) {
  unsigned value = 0;
  int digits = 0;
  // Reads up to five digits, one more than a word may have, so that "12345" is refused rather than
  // split into two words. On success p stands behind the word.
  for (; digits < 5; ++digits, ++p) {
    char c = *p;
    int d = c >= '0' && c <= '9'   ? c - '0'
            : c >= 'a' && c <= 'f' ? c - 'a' + 10
            : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                   : -1;
    if (d < 0) break;
    value = value * 16 + static_cast<unsigned>(d);
  }
  if (digits == 0 || digits > 4) return false;
  out = static_cast<uint16_t>(value);
  return true;
}

}  // namespace

uint16_t passwordCheckWord(const uint16_t (&words)[6]) {
  uint16_t c = kCheckSeed;
  for (uint16_t w : words) {
    c = static_cast<uint16_t>(rotateLeft(c, 5) ^ w);
    // The unsigned constants matter: 0xFFFF * 0x9E3B does not fit a signed int. Any change to this
    // arithmetic makes key texts already stored invalid.
    c = static_cast<uint16_t>(c * 0x9E3Bu + 0x3C6Fu);
  }
  return c;
}

std::string passwordKeyText(const uint16_t (&words)[6]) {
  char text[64];
  // Words are written without leading zeros, 0x00FF as "ff". The longest text is 7 * 4 digits and
  // 6 spaces, 34 characters.
  std::snprintf(text, sizeof(text), "%hx %hx %hx %hx %hx %hx %hx", words[0], words[1], words[2],
                words[3], words[4], words[5], passwordCheckWord(words));
  return text;
}

bool passwordKeyTextValid(const char* text) {
  if (text == nullptr) return false;
  uint16_t words[7];
  const char* p = text;
  for (int i = 0; i < 7; ++i) {
    while (*p == ' ' || *p == '\t') ++p;
    if (!parseHexWord(p, words[i])) return false;
  }
  while (*p == ' ' || *p == '\t') ++p;
  if (*p != '\0') return false;
  const uint16_t six[6] = {words[0], words[1], words[2], words[3], words[4], words[5]};
  return passwordCheckWord(six) == words[6];
}

std::optional<std::string> passwordMakeKeyText() {
  uint16_t key[3];
  uint16_t mask[3];
  if (!secureRandom(key, sizeof(key)) || !secureRandom(mask, sizeof(mask))) return std::nullopt;
  // Each key word is the XOR of its pair: mask 0x1234 and key 0x00FF are stored as 1234 12cb.
  const uint16_t words[6] = {mask[0], static_cast<uint16_t>(key[0] ^ mask[0]),
                             mask[1], static_cast<uint16_t>(key[1] ^ mask[1]),
                             mask[2], static_cast<uint16_t>(key[2] ^ mask[2])};
  return passwordKeyText(words);
}

}  // namespace qz

namespace {

// Shared mode: the user's own key goes, so that reads fall back to the machine-wide one.
int sharedKey() {
  if (::osPlatform() == osPlatformWin95) {
    qz::CRegistryKey machine(HKEY_LOCAL_MACHINE);
    machine.setAccess(KEY_READ);
    DWORD profiles = 0;
    if (!machine.readDword("Network\\Logon", "UserProfiles", profiles) || profiles == 0) return 0;
  }
  qz::CRegistryKey user(HKEY_CURRENT_USER);
  std::string path = qz::buildKeyPath(user, "Server", qz::store().registryName.c_str());
  // Opened without creating it; a missing key or value is fine, as there is nothing to remove.
  if (user.open(path.c_str(), false)) user.deleteValue("PasswordID");
  return 1;
}

int userKey() {
  qz::CRegistryKey user(HKEY_CURRENT_USER);
  std::string path = qz::buildKeyPath(user, "Server", qz::store().registryName.c_str());
  char text[kKeyTextSize];
  DWORD size = kKeyTextSize;
  if (user.readString(path.c_str(), "PasswordID", text, size) && qz::passwordKeyTextValid(text))
    return 1;
  // Reached when the user's text is missing or fails its check; the new one goes through the
  // settings store as keyword 2064.
  std::optional<std::string> fresh = qz::passwordMakeKeyText();
  if (!fresh) return 0;
  return registrySetString(2064, fresh->c_str()) != 0 ? 1 : 0;
}

}  // namespace

extern "C" int registryPasswordInit(void) {
  try {
    qz::CRegistryKey machine(HKEY_USERS);
    std::string path = qz::buildKeyPath(machine, "Server", "config");
    char text[kKeyTextSize];
    DWORD size = kKeyTextSize;
    if (!machine.readString(path.c_str(), "PasswordID", text, size)) return 0;
    if (!qz::passwordKeyTextValid(text)) return 0;
    DWORD shared = 0;
    bool hasShared = machine.readDword(path.c_str(), "PasswordShared", shared) != 0;
    // A missing "PasswordShared" counts as zero, which means a key per user.
    return hasShared && shared != 0 ? sharedKey() : userKey();
  } catch (...) {
    return 0;
  }
}
