#include "e2e_mod/FightProbe.inc"
