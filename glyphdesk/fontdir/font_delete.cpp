// The delete run: questions, then each file removed by its full path.
#include "fontdir/font_delete.h"

#include <unistd.h>

#include "fontdir/path_join.h"

// Deletes the chosen FON files one at a time, asking before each until the answer is yes to all.
// The name test looks at every dot and folds case by setting bit 0x20, so "A.FON" and "a.font"
// both pass; names that fail it bring no question.
bool nameHasFonExtension(const std::string& name) {
  for (size_t at = name.find('.'); at != std::string::npos; at = name.find('.', at + 1)) {
    if (name.size() - at >= 4 && (name[at + 1] | 0x20) == 'f' && (name[at + 2] | 0x20) == 'o' &&
        (name[at + 3] | 0x20) == 'n') {
      return true;
    }
  }
  return false;
}

int fontFilesDelete(const std::string& directory, const std::vector<std::string>& names,
                    const DeleteQuestion& ask) {
  int deleted = 0;
  bool asking = true;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    if (!nameHasFonExtension(name)) continue;
    if (asking) {
      int answer = ask(name, i + 1 < names.size());
      if (answer == deleteAnswerNo) continue;
      if (answer == deleteAnswerYesToAll) {
        asking = false;
      } else if (answer != deleteAnswerYes) {
        // A cancel stops the loop, but files already removed stay removed and are counted.
        break;
      }
    }
    if (::unlink(pathJoin(directory, name).c_str()) == 0) ++deleted;
  }
  return deleted;
}
