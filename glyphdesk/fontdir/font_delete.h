// Deleting selected FON files of the target directory, with a question before each file until
// the user answers yes to all.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Answers of the question, as the reporting functions give them.
enum : int { deleteAnswerYesToAll = 5, deleteAnswerYes = 6, deleteAnswerNo = 7 };

// Asked before a file is deleted: its name and whether more selected entries follow; answers
// one of the above, anything else cancels.
using DeleteQuestion = std::function<int(const std::string& name, bool moreFollow)>;

// Whether a name holds ".fon" in any case ("*.fon" lists FON files of every case).
bool nameHasFonExtension(const std::string& name);

// Deletes `directory`/name for each name holding ".fon" (others are passed over), as
// the answers say; only that path is ever removed (a name is never looked for elsewhere).
// Answers the number of files deleted.
int fontFilesDelete(const std::string& directory, const std::vector<std::string>& names,
                    const DeleteQuestion& ask);
