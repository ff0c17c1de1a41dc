#include "recorder/sampling_engine.h"
