/*
 * Defines the one shared record, its known flags starting out false.
 */
#include "liner/wall_shown.h"

ShownWallScreen ShownWall;
