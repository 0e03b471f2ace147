IF DEPTH = 1
  ? "  sub2 sees DEPTH"
ENDIF
