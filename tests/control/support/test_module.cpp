// A module that stands for a program: tests copy it into their program directory and load it.
extern "C" int qzTestModuleMarker() {
  return 1;
}
