// A module that stands for the program whose directory holds the master file.
extern "C" int qzBenchModuleMarker() {
  return 1;
}
