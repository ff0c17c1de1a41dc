#include "recorder/recording_loader.h"
