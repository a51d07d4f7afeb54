#include "project/dc_project.h"
