// Makes table files for the end-to-end tests.
//
//   mkdbf FILE LAYOUT [RECORD...] [--date DD/MM/YY] [--gen N] [--count N]
//
// LAYOUT     the fields, NAME:TYPE:WIDTH[:DECIMALS] joined by ",", e.g. NAME:C:10,AGE:N:5:1
//          (an empty LAYOUT makes a table without fields)
// RECORD   one record: its field values joined by "|"; "*|" in front marks it deleted.
//          Values are stored as a REPLACE stores them (numbers right-aligned).
// --gen N  appends N more records: character fields "R" and the record number,
//          numeric fields the record number, logical fields T and F alternately
// --date   the date of last update written into the header (default: today)
// --count  writes N into the header's record count at the end (to damage a file)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "db/dbf.h"
#include "support/misc.h"

static int usage() {
  std::fprintf(stderr, "usage: mkdbf FILE LAYOUT [RECORD...] [--date DD/MM/YY] [--gen N] [--count N]\n");
  return 2;
}

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  std::string file = argv[1];
  std::string layout = argv[2];
  std::vector<std::string> records;
  int gen = 0, count = -1, day = -1, month = 0, year = 0;
  for (int i = 3; i < argc; ++i) {
    std::string a = argv[i];
    if ((a == "--gen" || a == "--count" || a == "--date") && i + 1 < argc) {
      std::string v = argv[++i];
      if (a == "--gen") gen = std::atoi(v.c_str());
      if (a == "--count") count = std::atoi(v.c_str());
      if (a == "--date" && std::sscanf(v.c_str(), "%d/%d/%d", &day, &month, &year) != 3) return usage();
    } else {
      records.push_back(a);
    }
  }

  DbfTable t;
  if (dbfCreate(t, file) != 0) {
    std::fprintf(stderr, "mkdbf: cannot create %s\n", file.c_str());
    return 1;
  }
  std::string path = t.filename;
  int n = 0;
  if (!layout.empty()) {
    for (const std::string& f : split(layout, ",")) {
      std::vector<std::string> p = split(f, ":");
      if (p.size() < 3 || p[1].size() != 1) return usage();
      dbfFld(t, ++n, p[0], p[1][0], std::atoi(p[2].c_str()), p.size() > 3 ? std::atoi(p[3].c_str()) : 0);
    }
  }
  dbfFld(t, 0, "", ' ', 0, 0);

  auto add = [&](const std::vector<std::string>& values, char flag) {
    if (dbfAppend(t) != 0) {
      std::fprintf(stderr, "mkdbf: table full\n");
      std::exit(1);
    }
    t.row[0] = flag;
    for (int f = 0; f < t.cols && f < static_cast<int>(values.size()); ++f) fldput(t, f, values[f]);
    dbfReplace(t);
  };
  for (const std::string& r : records) {
    bool deleted = r.rfind("*|", 0) == 0;
    add(split(deleted ? r.substr(2) : r, "|"), deleted ? '*' : ' ');
  }
  for (int k = 1; k <= gen; ++k) {
    std::vector<std::string> values;
    for (int f = 0; f < t.cols; ++f) {
      if (t.typ[f] == 'N')
        values.push_back(std::to_string(t.rmax + 1));
      else if (t.typ[f] == 'L')
        values.push_back((t.rmax + 1) % 2 ? "T" : "F");
      else
        values.push_back("R" + std::to_string(t.rmax + 1));
    }
    add(values, ' ');
  }
  dbfClose(t);

  if (day >= 0 || count >= 0) {
    std::FILE* fp = std::fopen(path.c_str(), "r+b");
    if (!fp) return 1;
    if (day >= 0) {
      unsigned char d[3] = {static_cast<unsigned char>(day), static_cast<unsigned char>(month),
                            static_cast<unsigned char>(year % 100)};
      std::fseek(fp, 3, SEEK_SET);
      std::fwrite(d, 1, 3, fp);
    }
    if (count >= 0) {
      unsigned char c[2] = {static_cast<unsigned char>(count & 0xFF), static_cast<unsigned char>((count >> 8) & 0xFF)};
      std::fseek(fp, 1, SEEK_SET);
      std::fwrite(c, 1, 2, fp);
    }
    std::fclose(fp);
  }
  return 0;
}
