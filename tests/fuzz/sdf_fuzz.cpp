// Fuzz target: delimited text. The first byte picks the delimiter (none for SDF,
// ",", "|" or the two bytes after it); the rest is a text file whose lines are
// split with getCSV and then appended to a table of every field type with APPEND
// FROM ... SDF or DELIMITED, and copied back out the same way.
#include "commands/xq7copy.h"
#include "db/sdf.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Setup();
  fuzz::CleanFolder();
  if (size < 1) return 0;
  std::string sep;
  size_t skip = 1;
  switch (data[0] & 3) {
    case 0: break;
    case 1: sep = ","; break;
    case 2: sep = "|"; break;
    default:
      if (size < 3) return 0;
      sep.push_back(static_cast<char>(data[1]));
      sep.push_back(static_cast<char>(data[2]));
      if (sep.find('\0') != std::string::npos) return 0;  // a delimiter is a text
      skip = 3;
  }
  std::string text(reinterpret_cast<const char*>(data + skip), size - skip);
  if (!sep.empty()) {
    std::vector<std::string> parts;
    size_t from = 0;
    while (from <= text.size()) {
      size_t to = text.find('\n', from);
      std::string line = text.substr(from, to == std::string::npos ? std::string::npos : to - from);
      getCSV(line, sep, kDbfMaxFields, parts);
      getCSV(line, sep, 2, parts);
      if (to == std::string::npos) break;
      from = to + 1;
    }
  }
  fuzz::WriteFile("in.txt", data + skip, size - skip);
  DbfTable& t = db[0].table;
  if (dbfCreate(t, "t") == 0) {
    struct F { const char* name; int type, width, dec; };
    static const F fields[] = {{"NAME", 'C', 10, 0}, {"AMOUNT", 'N', 8, 2}, {"OK", 'L', 1, 0},
                               {"ONE", 'C', 1, 0},   {"COUNT", 'N', 3, 0},  {"LONG", 'C', 254, 0}};
    int n = 0;
    for (const F& f : fields) dbfFld(t, ++n, f.name, f.type, f.width, f.dec);
    dbfFld(t, 0, "", 0, 0, 0);
    dbSelect(0);
    xq7ApndFmSdf("in.txt", sep, "");
    errnum = 0;
    errmsg.reset();
    xq7CpyToSdf(1, 99999, {}, "out.txt", "", sep);
  }
  fuzz::ResetState();
  return 0;
}
