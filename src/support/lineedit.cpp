// Line editing on a terminal with libedit.
//
// The editor reads its bytes through the reader the console layer hands it, so
// that line input and single-key input share one input buffer. While it edits,
// the thread uses the character encoding of the user's locale (UTF-8 when that
// is the plain C locale), so that letters beyond ASCII are edited as characters;
// the rest of the program keeps the C locale, and the line comes back as the
// bytes typed. With a code page in use the terminal is taken as UTF-8, the line
// and the prompt are held as the page's characters and the line comes back as
// their bytes in the page, one each; a character the page cannot hold is not
// taken.
#include "support/lineedit.h"

#include "support/codepage.h"

#include <dirent.h>
#include <fcntl.h>
#include <histedit.h>
#include <langinfo.h>
#include <locale.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

// ---- words of the language ----

// The words that begin a statement; a unit test keeps them equal to the grammar's.

static const char* const kStatementWords[] = {
    "ACCEPT", "APPEND",  "BROWSE",  "CANCEL",  "CASE",    "CLEAR",    "CONTINUE", "COPY",    "COUNT",
    "CREATE", "DELETE",  "DISPLAY", "DO",      "EDIT",    "ELSE",     "ENDCASE",  "ENDDO",   "ENDIF",
    "ENDTEXT", "ERASE",  "FIND",    "GO",      "GOTO",    "HELP",     "IF",       "INDEX",   "INPUT",
    "JOIN",   "LIST",    "LOCATE",  "LOOP",    "MODIFY",  "NOTE",     "OTHERWISE", "PACK",   "QUIT",
    "READ",   "RECALL",  "REINDEX", "RELEASE", "RENAME",  "REPLACE",  "RESET",    "RESTORE", "RETURN",
    "SAVE",   "SELECT",  "SET",     "SKIP",    "SORT",    "STORE",    "SUM",      "TEXT",    "TOTAL",
    "UPDATE", "USE",     "WAIT"};

// Clause words and SET option names, offered after the first word.
static const char* const kOtherWords[] = {
    "ADDITIVE", "ALL",     "ALTERNATE", "ASCENDING", "BELL",   "BLANK",     "BOTTOM",   "CARRY",  "COLON",
    "COMMAND",  "CONFIRM", "CONSOLE",   "DATE",      "DEBUG",  "DEFAULT",   "DELETED",  "DELIMITED", "DESCENDING",
    "ECHO",     "EJECT",   "ESCAPE",    "EXACT",     "EXCEPT", "FIELDS",    "FILE",     "FILES",  "FOR",
    "FORMAT",   "FROM",    "GET",       "GETS",      "HEADING", "INTENSITY", "LIKE",    "LINKAGE", "MARGIN",
    "MEMORY",   "NEXT",    "OFF",       "ON",        "PICTURE", "PRINT",    "RAW",      "RECORD", "SAY",
    "SCREEN",   "SDF",     "STATUS",    "STEP",      "STRUCTURE", "TALK",   "THEN",     "TO",     "TOP",
    "WHILE",    "WITH"};

static bool startsNoCase(const std::string& s, const std::string& prefix) {
  return s.size() >= prefix.size() && strncasecmp(s.c_str(), prefix.c_str(), prefix.size()) == 0;
}

// The words beginning with the prefix, in its case: lower case when its first
// letter is.
template <size_t N>
static void addWords(const char* const (&words)[N], const std::string& prefix, std::vector<std::string>& out) {
  bool lower = !prefix.empty() && std::islower(static_cast<unsigned char>(prefix[0]));
  for (const char* w : words) {
    std::string word = w;
    if (!startsNoCase(word, prefix)) continue;
    if (lower)
      for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    out.push_back(word);
  }
}

// Calls each(name, base, dirPart, isDir) for the entries of the folder the word
// names, dirPart (with its "/"; "" for the current folder), base being the part
// of the word after it: "." and ".." left out, hidden names only for a base that
// begins with ".".
template <class Each>
static void listFolder(const std::string& word, Each each) {
  size_t slash = word.rfind('/');
  std::string dirPart = slash == std::string::npos ? "" : word.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? word : word.substr(slash + 1);
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(dirPart.empty() ? "." : dirPart.c_str()), closedir);
  if (!dir) return;
  while (struct dirent* e = readdir(dir.get())) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (name[0] == '.' && (base.empty() || base[0] != '.')) continue;
    std::string path = dirPart + name;
    struct stat st;
    each(name, base, dirPart, stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
  }
}

// The names in the folder of the word, folders with a "/".
static void addFiles(const std::string& word, std::vector<std::string>& out) {
  listFolder(word, [&](const std::string& name, const std::string& base, const std::string& dirPart, bool isDir) {
    if (startsNoCase(name, base)) out.push_back(dirPart + name + (isDir ? "/" : ""));
  });
}

static bool isWordByte(char c) {
  return !std::isspace(static_cast<unsigned char>(c)) && std::strchr("\"'[](),;=<>+*#$", c) == nullptr;
}

// ---- file names in the statements that take them ----

// A place in a statement that takes a file name: the words before it ("*" one
// or more words of any kind), the extension the statement adds to a name
// without "." (always, also to one with "."), and whether a list of names
// separated by "," may stand there.
struct NameSlot {
  const char* words;
  const char* ext;  // "" for any file, taken as written
  bool always;
  bool list;
};

static const NameSlot kNameSlots[] = {
    {"USE", ".dbf", true, false},           {"USE * INDEX", ".ndx", false, true},
    {"SET INDEX TO", ".ndx", false, true},  {"INDEX ON * TO", ".ndx", false, false},
    {"DO", ".cmd", false, false},           {"MODIFY COMMAND", ".cmd", false, false},
    {"CREATE", ".dbf", false, false},       {"COPY TO", ".dbf", false, false},
    {"APPEND FROM", ".dbf", false, false},  {"SORT ON * TO", ".dbf", false, false},
    {"JOIN TO", ".dbf", false, false},      {"TOTAL TO", ".dbf", false, false},
    {"UPDATE FROM", ".dbf", false, false},  {"SAVE TO", ".mem", false, false},
    {"RESTORE FROM", ".mem", false, false}, {"DELETE FILE", "", false, false},
};

// The words DO takes besides a command file's name.
static const char* const kDoWords[] = {"CASE", "WHILE"};

static bool (*bareNameCheck)(const std::string&) = nullptr;

void LE_SetBareNameCheck(bool (*accepts)(const std::string&)) { bareNameCheck = accepts; }

// True when the name can stand as it is where a statement takes a name: one
// identifier (a letter or "_", then letters, digits, "_", "." and ":"), and
// whatever the check set by LE_SetBareNameCheck adds.
static bool bareName(const std::string& name) {
  if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == ':')) return false;
  return !bareNameCheck || bareNameCheck(name);
}

// The statement word as typed, or a prefix of it of at least four letters.
static bool wordIs(const std::string& typed, const std::string& word) {
  return startsNoCase(word, typed) && (typed.size() == word.size() || typed.size() >= 4);
}

// The words of the statement before the cursor's word: split at blanks, a ","
// a word of its own; a ":" standing alone starts the next statement.
static std::vector<std::string> statementWords(const std::string& text) {
  std::vector<std::string> words;
  std::string w;
  auto flush = [&] {
    if (w == ":") words.clear();
    else if (!w.empty()) words.push_back(w);
    w.clear();
  };
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      flush();
    } else if (c == ',') {
      flush();
      words.emplace_back(",");
    } else {
      w += c;
    }
  }
  flush();
  return words;
}

// Matches the words against a pattern of a slot; "*" takes one or more words.
static bool matchWords(const std::vector<std::string>& pat, size_t p, const std::vector<std::string>& words, size_t w) {
  if (p == pat.size()) return w == words.size();
  if (pat[p] == "*") {
    for (size_t k = w + 1; k <= words.size(); ++k)
      if (matchWords(pat, p + 1, words, k)) return true;
    return false;
  }
  return w < words.size() && words[w] != "," && wordIs(words[w], pat[p]) && matchWords(pat, p + 1, words, w + 1);
}

// The slot the words before the cursor lead to; none when they lead to no name.
static const NameSlot* findSlot(std::vector<std::string> words) {
  for (const NameSlot& slot : kNameSlots) {
    std::vector<std::string> pat = statementWords(slot.words);
    std::vector<std::string> before = words;
    // In a list, the names already written and their commas.
    while (slot.list && before.size() >= 2 && before.back() == ",") before.resize(before.size() - 2);
    if (matchWords(pat, 0, before, 0)) return &slot;
  }
  return nullptr;
}

// What the statement of the slot takes for the file name: the name without the
// extension the statement adds, or the name as it is where the statement would
// add nothing; "" when the file is not of its kind.
static std::string nameTaken(const NameSlot& slot, const std::string& name) {
  std::string ext = slot.ext;
  if (ext.empty()) return name;
  if (name.size() <= ext.size() || strcasecmp(name.c_str() + name.size() - ext.size(), ext.c_str()) != 0) return "";
  std::string stem = name.substr(0, name.size() - ext.size());
  return slot.always || stem.find('.') == std::string::npos ? stem : name;
}

// Names for a slot. Written bare, the folder's own files only, each as a name
// the statement takes (in quotes when it is no bare name: a keyword, a blank);
// after a quote, a path: folders and files in the folder the word names.
static void addSlotNames(const NameSlot& slot, const std::string& word, bool quoted, std::vector<std::string>& out) {
  if (!quoted && word.find('/') != std::string::npos) return;
  listFolder(word, [&](const std::string& name, const std::string& base, const std::string& dirPart, bool isDir) {
    if (isDir) {
      if (quoted && startsNoCase(name, base)) out.push_back(dirPart + name + "/");
      return;
    }
    std::string taken = nameTaken(slot, name);
    if (taken.empty() || !startsNoCase(taken, base)) return;
    if (quoted)
      out.push_back(dirPart + taken);
    else
      out.push_back(bareName(taken) ? taken : "\"" + taken + "\"");
  });
}

std::vector<std::string> LE_Candidates(const std::string& text, size_t cursor, bool command, size_t& start) {
  cursor = std::min(cursor, text.size());
  start = cursor;
  while (start > 0 && isWordByte(text[start - 1])) --start;
  std::string word = text.substr(start, cursor - start);
  // The first word of a statement: at the start of the line or after the ":"
  // that separates statements.
  size_t before = text.find_last_not_of(" \t", start == 0 ? std::string::npos : start - 1);
  bool first = start == 0 || before == std::string::npos || before >= start || text[before] == ':';
  bool quoted = start > 0 && text[start - 1] == '"';
  std::vector<std::string> out;
  const NameSlot* slot = nullptr;
  if (command && !first) {
    std::vector<std::string> words = statementWords(text.substr(0, quoted ? start - 1 : start));
    slot = findSlot(words);
    if (slot && !quoted && std::strcmp(slot->words, "DO") == 0) addWords(kDoWords, word, out);
  }
  if (slot) {
    addSlotNames(*slot, word, quoted, out);
  } else if (!command) {
    addFiles(word, out);
  } else if (first) {
    addWords(kStatementWords, word, out);
  } else {
    addFiles(word, out);
    if (out.empty() && word.find('/') == std::string::npos) addWords(kOtherWords, word, out);
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::string LE_CommonPrefix(const std::vector<std::string>& candidates) {
  if (candidates.empty()) return "";
  std::string prefix = candidates[0];
  for (const std::string& c : candidates) {
    size_t n = 0;
    while (n < prefix.size() && n < c.size() &&
           std::tolower(static_cast<unsigned char>(prefix[n])) == std::tolower(static_cast<unsigned char>(c[n])))
      ++n;
    prefix.resize(n);
  }
  return prefix;
}

// ---- bytes and editor characters ----

// The locale of the editor, made once.
static locale_t editorLocale() {
  static locale_t loc = [] {
    locale_t l = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
    if (l) {
      const char* set = nl_langinfo_l(CODESET, l);
      if (CP_InUse() ? std::strcmp(set, "UTF-8") == 0 : std::strcmp(set, "ANSI_X3.4-1968") != 0) return l;
    }
    if (l) freelocale(l);
    l = newlocale(LC_ALL_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return l ? l : newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  }();
  return loc;
}

// Holds the editor's locale for this thread while it lives.
namespace {
struct InEditorLocale {
  locale_t old;
  InEditorLocale() : old(editorLocale() ? uselocale(editorLocale()) : static_cast<locale_t>(0)) {}
  ~InEditorLocale() {
    if (old) uselocale(old);
  }
  InEditorLocale(const InEditorLocale&) = delete;
  InEditorLocale& operator=(const InEditorLocale&) = delete;
};
}  // namespace

// One more byte into a character: true when c now holds one. A byte that is no
// part of a valid sequence stands for itself.
static bool decodeByte(int b, std::mbstate_t& st, wchar_t& c) {
  char byte = static_cast<char>(b);
  size_t r = std::mbrtowc(&c, &byte, 1, &st);
  if (r == static_cast<size_t>(-2)) return false;
  if (r == static_cast<size_t>(-1)) {
    st = std::mbstate_t{};
    c = static_cast<wchar_t>(static_cast<unsigned char>(byte));
  }
  return true;
}

static std::wstring widen(const std::string& s) {
  std::wstring w;
  if (CP_InUse()) {
    for (char b : s) {
      uint32_t c = CP_ToUnicode(static_cast<unsigned char>(b));
      w += static_cast<wchar_t>(c ? c : 0xFFFD);
    }
    return w;
  }
  std::mbstate_t st{};
  wchar_t c;
  for (char b : s)
    if (decodeByte(static_cast<unsigned char>(b), st, c)) w += c;
  return w;
}

static std::string narrow(const wchar_t* w, size_t n) {
  std::string s;
  if (CP_InUse()) {
    for (size_t i = 0; i < n; ++i) {
      int b = CP_FromUnicode(static_cast<uint32_t>(w[i]));
      if (b >= 0) s += static_cast<char>(b);
    }
    return s;
  }
  std::mbstate_t st{};
  char buf[MB_LEN_MAX];
  for (size_t i = 0; i < n; ++i) {
    size_t r = std::wcrtomb(buf, w[i], &st);
    if (r == static_cast<size_t>(-1)) {
      st = std::mbstate_t{};
      s += static_cast<char>(w[i] & 0xFF);
    } else {
      s.append(buf, r);
    }
  }
  return s;
}

// ---- the history file ----

std::string LE_HistoryFile() {
  const char* home = std::getenv("HOME");
  if (!home || !*home) return "";
  std::string path = home;
  if (path.back() != '/') path += '/';
  return path + ".xq7_history";
}

namespace {
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;
}  // namespace

static std::vector<std::string> readHistoryFile(const std::string& path) {
  std::vector<std::string> lines;
  File f(std::fopen(path.c_str(), "r"));
  if (!f) return lines;
  std::string line;
  int c;
  while ((c = std::fgetc(f.get())) != EOF) {
    if (c == '\n') {
      if (!line.empty()) lines.push_back(line);
      line.clear();
    } else {
      line += static_cast<char>(c);
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Opens the history file for writing, readable by its owner only.
static File openHistory(const std::string& path, int flags) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0600);
  if (fd < 0) return nullptr;
  File f(fdopen(fd, flags & O_APPEND ? "a" : "w"));
  if (!f) close(fd);
  return f;
}

// Keeps the last kHistoryMax lines of the file: written beside it, then renamed
// over it, so that a failure leaves the old file whole.
static void trimHistoryFile(const std::string& path, std::vector<std::string>& lines) {
  if (static_cast<int>(lines.size()) <= kHistoryMax) return;
  lines.erase(lines.begin(), lines.end() - kHistoryMax);
  std::string tmp = path + "." + std::to_string(getpid());
  {
    File f = openHistory(tmp, O_TRUNC);
    if (!f) return;
    for (const std::string& l : lines) std::fprintf(f.get(), "%s\n", l.c_str());
    if (std::fflush(f.get()) != 0 || std::ferror(f.get())) {
      f.reset();
      unlink(tmp.c_str());
      return;
    }
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) unlink(tmp.c_str());
}

// ---- the editor ----

namespace {
struct EditLineEnd {
  void operator()(EditLine* e) const { el_end(e); }
};
struct HistoryEnd {
  void operator()(HistoryW* h) const { history_wend(h); }
};
}  // namespace

static std::unique_ptr<HistoryW, HistoryEnd> commands;  // the command history
static std::unique_ptr<HistoryW, HistoryEnd> replies;   // stays empty
static std::unique_ptr<EditLine, EditLineEnd> editor;
static std::wstring promptText;
static int (*byteReader)() = nullptr;
static bool editingCommand = false;
static std::string lastEntered;  // the newest line of the history
static int appended = 0;         // lines this session added to the file

static wchar_t* promptFn(EditLine*) { return promptText.data(); }

// The key that a lone Esc becomes in the emacs keys: a control character no
// keyboard sends, bound to clearLineFn.
constexpr wchar_t kClearLineKey = L'\x98';

// True when the editor has its emacs keys, where Esc is only a prefix.
static bool emacsKeys(EditLine* e) {
  const wchar_t* name = nullptr;
  return el_wget(e, EL_EDITOR, &name) == 0 && name && std::wcscmp(name, L"emacs") == 0;
}

static int readFn(EditLine* e, wchar_t* ch) {
  std::mbstate_t st{};
  for (;;) {
    int b = byteReader ? byteReader() : kReadEnd;
    if (b == kReadLoneEsc) {
      // Taken as a prefix it would change the meaning of the next key (Esc U
      // upper-cases a word): on its own it clears the line instead. In the vi
      // keys it is the vi Esc.
      if (emacsKeys(e)) {
        *ch = kClearLineKey;
        return 1;
      }
      b = 27;
    }
    if (b == kReadInterrupted) return -1;  // the editor gives the line up
    if (b < 0) return 0;
    if (!decodeByte(b, st, *ch)) continue;
    // What the code page cannot hold is passed over, so that it is never
    // stored as bytes of another kind.
    if (CP_InUse() && CP_FromUnicode(static_cast<uint32_t>(*ch)) < 0) continue;
    return 1;
  }
}

static unsigned char clearLineFn(EditLine* e, int) {
  const LineInfoW* li = el_wline(e);
  el_cursor(e, static_cast<int>(li->lastchar - li->cursor));
  el_wdeletestr(e, static_cast<int>(li->lastchar - li->buffer));
  return CC_REFRESH;
}

// Writes the candidates in columns under the line.
static void listCandidates(const std::vector<std::string>& cands) {
  size_t width = 0;
  for (const std::string& c : cands) width = std::max(width, c.size());
  width += 2;
  size_t perRow = std::max<size_t>(1, 79 / width);
  std::fputc('\n', stdout);
  for (size_t i = 0; i < cands.size(); ++i) {
    bool last = (i + 1) % perRow == 0 || i + 1 == cands.size();
    std::printf("%-*s", last ? 0 : static_cast<int>(width), cands[i].c_str());
    if (last) std::fputc('\n', stdout);
  }
  std::fflush(stdout);
}

// Tab: completes the word before the cursor as far as the candidates agree; when
// they agree no further, lists them.
static unsigned char completeFn(EditLine* e, int) {
  const LineInfoW* li = el_wline(e);
  std::string text = narrow(li->buffer, static_cast<size_t>(li->lastchar - li->buffer));
  size_t cursor = static_cast<size_t>(li->cursor - li->buffer);
  size_t start;
  std::vector<std::string> cands = LE_Candidates(text, cursor, editingCommand, start);
  if (cands.empty()) return CC_ERROR;
  std::string word = text.substr(start, cursor - start);
  std::string done = cands.size() == 1 ? cands[0] : LE_CommonPrefix(cands);
  if (cands.size() == 1 && done.back() != '/') {
    // A path in quotes is closed; the next word starts after a blank.
    bool quoted = start > 0 && text[start - 1] == '"' && done.back() != '"';
    done += quoted ? "\" " : " ";
  }
  if (done.size() > word.size() || (done.size() == word.size() && done != word)) {
    el_deletestr(e, static_cast<int>(word.size()));
    el_winsertstr(e, widen(done).c_str());
    return CC_REFRESH;
  }
  listCandidates(cands);
  return CC_REDISPLAY;
}

static void loadHistory() {
  std::string path = LE_HistoryFile();
  if (path.empty()) return;
  std::vector<std::string> lines = readHistoryFile(path);
  trimHistoryFile(path, lines);
  HistEventW ev;
  for (const std::string& l : lines) history_w(commands.get(), &ev, H_ENTER, widen(l).c_str());
  if (!lines.empty()) lastEntered = lines.back();
}

static void remember(const std::string& line) {
  if (line.find_first_not_of(" \t") == std::string::npos || line == lastEntered) return;
  lastEntered = line;
  HistEventW ev;
  history_w(commands.get(), &ev, H_ENTER, widen(line).c_str());
  std::string path = LE_HistoryFile();
  if (path.empty()) return;
  if (File f = openHistory(path, O_APPEND)) std::fprintf(f.get(), "%s\n", line.c_str());
  if (++appended % kHistoryMax == 0) {
    std::vector<std::string> lines = readHistoryFile(path);
    trimHistoryFile(path, lines);
  }
}

static bool setUp() {
  if (editor) return true;
  HistEventW ev;
  commands.reset(history_winit());
  replies.reset(history_winit());
  if (!commands || !replies) return false;
  history_w(commands.get(), &ev, H_SETSIZE, kHistoryMax);
  history_w(replies.get(), &ev, H_SETSIZE, 1);
  // The editor writes the terminal's own characters, beneath any code page.
  editor.reset(el_init("xq7", stdin, CP_TerminalOut(), stderr));
  if (!editor) return false;
  EditLine* e = editor.get();
  el_wset(e, EL_EDITOR, L"emacs");
  // No signal handlers of the editor's own: the console layer gives the terminal
  // back on a fatal signal (the editor's would send the signal to the whole
  // process group again).
  el_wset(e, EL_PROMPT, promptFn);
  el_wset(e, EL_GETCFN, readFn);
  el_wset(e, EL_ADDFN, L"xq7-complete", L"Complete a statement word or a file name", completeFn);
  el_wset(e, EL_ADDFN, L"xq7-clear-line", L"Clear the line (a lone Esc)", clearLineFn);
  // The keys as other shells have them, for the sequences xterm-like terminals send.
  static const wchar_t* const kBindings[][2] = {
      {L"^I", L"xq7-complete"},          {L"^U", L"vi-kill-line-prev"},
      {L"^W", L"ed-delete-prev-word"},   {L"\\e[A", L"ed-prev-history"},
      {L"\\e[B", L"ed-next-history"},    {L"\\eOA", L"ed-prev-history"},
      {L"\\eOB", L"ed-next-history"},    {L"\\e[C", L"ed-next-char"},
      {L"\\e[D", L"ed-prev-char"},       {L"\\eOC", L"ed-next-char"},
      {L"\\eOD", L"ed-prev-char"},       {L"\\e[H", L"ed-move-to-beg"},
      {L"\\e[F", L"ed-move-to-end"},     {L"\\eOH", L"ed-move-to-beg"},
      {L"\\eOF", L"ed-move-to-end"},     {L"\\e[1~", L"ed-move-to-beg"},
      {L"\\e[4~", L"ed-move-to-end"},    {L"\\e[7~", L"ed-move-to-beg"},
      {L"\\e[8~", L"ed-move-to-end"},    {L"\\e[3~", L"ed-delete-next-char"},
      {L"\\e[1;5D", L"ed-prev-word"},    {L"\\e[1;5C", L"em-next-word"},
  };
  for (const auto& b : kBindings) el_wset(e, EL_BIND, b[0], b[1], nullptr);
  const wchar_t clearKey[] = {kClearLineKey, L'\0'};
  el_wset(e, EL_BIND, clearKey, L"xq7-clear-line", nullptr);
  // The user's own settings (~/.editrc) come last and may change all of this.
  el_source(e, nullptr);
  loadHistory();
  return true;
}

bool LE_ReadLine(const std::string& prompt, std::string& line, bool history, int (*reader)()) {
  line.clear();
  byteReader = reader;
  InEditorLocale inLocale;
  if (!setUp()) {
    // No editor to be had: the line is read as typed.
    std::fputs(prompt.c_str(), stdout);
    std::fflush(stdout);
    int c;
    bool any = false;
    while ((c = reader()) != kReadEnd && c != kReadInterrupted) {
      if (c == kReadLoneEsc) c = 27;
      any = true;
      if (c == '\n') break;
      line += static_cast<char>(c);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return any && c != kReadInterrupted;
  }
  EditLine* e = editor.get();
  el_wset(e, EL_HIST, history_w, history ? commands.get() : replies.get());
  editingCommand = history;
  promptText = widen(prompt);
  // The editor's terminal mode comes before its prompt: a key typed once the
  // prompt shows is never echoed by the terminal as well.
  el_wset(e, EL_PREP_TERM, 1);
  std::fflush(stdout);  // what was written before the prompt comes before it
  int count = 0;
  const wchar_t* got = el_wgets(e, &count);
  if (!got || count <= 0) return false;
  line = narrow(got, static_cast<size_t>(count));
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  if (history) remember(line);
  return true;
}
