// A shared object without resources, for the module loading tests.
extern "C" int platformTestModuleMarker() {
  return 7;
}
