#include "e2e_mod/TabDriver.inc"
