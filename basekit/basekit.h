#pragma once
// The foundation library: stored objects and their makers, byte streams, counted
// strings, containers and error reports.
#include "a_file16.h"
#include "a_object.h"
#include "a_pack.h"
#include "a_str.h"
#include "a_vector.h"
