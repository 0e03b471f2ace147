// BROWSE: the table of the selected work area as a grid, one record a row.
// Calls the work areas, the record form, the terminal layer, the value layer and
// support.
#pragma once

int Xq7Browse();
