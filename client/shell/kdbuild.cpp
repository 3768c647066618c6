/*
 * Holds the process-wide build kind, Remote until SetClientBuild changes it.
 */
#include "kdbuild.h"

namespace {
KDBuild build = KDBuild::Remote;
}

KDBuild ClientBuild() { return build; }
void SetClientBuild(KDBuild value) { build = value; }
