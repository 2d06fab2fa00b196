// The section-form tests of the window share the engine tests' environment.
#include "tests/masks/engine/ambiente.cpp"
