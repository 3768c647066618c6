// The field window's checks, which say nothing when a text is rejected.
#include "vvalid.h"

VPXPictureValidator::VPXPictureValidator(const char* picture, bool autoFill)
    : TPXPictureValidator(picture, autoFill) {}

void VPXPictureValidator::Error(TWindow*) {}

VRangeValidator::VRangeValidator(long min, long max) : TRangeValidator(min, max) {}

void VRangeValidator::Error(TWindow*) {}
