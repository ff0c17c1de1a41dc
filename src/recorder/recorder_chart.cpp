#include "recorder/recorder_chart.h"
