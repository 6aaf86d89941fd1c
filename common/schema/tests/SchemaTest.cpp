#include "schema/Schema.h"
