// glyphdesk: the program's main, over its own resources.
#include "glyphdesk/shell/program_main.h"
#include "platform/resource.h"
#include "resources/glyphdesk/glyphdesk_resources.h"

int main(int argc, char** argv) {
  ProgramOptions options;
  if (!programOptionsParse(argc, argv, options)) return 2;
  return programRun(resourceOpenDirectory(glyphdeskResourceDirectory()), options);
}
