// The delete run: questions, then each file removed by its full path.
#include "glyphdesk/fontdir/font_delete.h"

#include <unistd.h>

#include "glyphdesk/fontdir/path_join.h"

int fontFilesDelete(const std::string& directory, const std::vector<std::string>& names,
                    const DeleteQuestion& ask) {
  int deleted = 0;
  bool asking = true;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    if (name.find(".fon") == std::string::npos && name.find(".FON") == std::string::npos) continue;
    if (asking) {
      int answer = ask(name, i + 1 < names.size());
      if (answer == deleteAnswerNo) continue;
      if (answer == deleteAnswerYesToAll) {
        asking = false;
      } else if (answer != deleteAnswerYes) {
        break;
      }
    }
    if (::unlink(pathJoin(directory, name).c_str()) == 0) ++deleted;
  }
  return deleted;
}
