#include "recorder/record_file.h"
