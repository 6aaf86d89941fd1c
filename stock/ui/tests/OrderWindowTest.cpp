// The stock transaction window driven as a clerk uses it, over a real year on the offscreen platform.
#include <gtest/gtest.h>
