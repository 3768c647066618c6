#pragma once
// The foundation library: stored objects and their makers, byte streams, counted
// strings, containers, files, errors, the log and monitor, CRC-32, dates, times and
// unique identifiers.
#include "DWH/a_dwh.h"
#include "a_date.h"
#include "a_file16.h"
#include "a_object.h"
#include "a_pack.h"
#include "a_str.h"
#include "a_uid.h"
#include "a_vector.h"
#include "DWH/a_key.h"
#include "INDEX/a_index.h"
