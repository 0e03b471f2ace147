// Placeholder tokenizer until the real one lands: one OP token per non-blank byte.
#include "compiler/misc_lex.h"

int txt2tkn(const std::string& text, int budget, Tokens& t) {
  int n = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == ' ' || c == '\t' || c == '\r') continue;
    if (n == budget) {
      t.overflow = true;
      break;
    }
    t.typ.push_back(c == '\n' ? TK_CR : TK_OP);
    t.txt.push_back(std::string(1, c));
    ++n;
  }
  return n;
}

int prog2tkn(const std::string& text, int budget, Tokens& t) { return txt2tkn(text, budget, t); }
