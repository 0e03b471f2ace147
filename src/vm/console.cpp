// Placeholder console output until the console module lands.
#include "vm/console.h"

int outcol = 0;
