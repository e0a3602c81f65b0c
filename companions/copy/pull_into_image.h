#pragma once

#include "copy_events.h"
#include "drive.h"
#include "image_replacement.h"
#include "pull_disk.h"

#include <functional>
#include <string>

// A pull into the image file the user named. When an earlier pull left that image with its
// list of unreadable sectors beside it (NAME.trd.unread), the pull is a second pass over the
// same disk (second_pass.h); otherwise, or when the disk or the list turns out not to fit, an
// ordinary one. Once the image is committed, the list is rewritten to what stays unreadable,
// or removed when nothing does; a list that can't be written is a warning of the summary, the
// image stands. A failed or cancelled pull leaves image and list as they were. A name ending in
// ".scl" (any case) gets an SCL image of the disk's files instead (atomic_scl_writer.h), an
// ordinary pull without a list. With ExistingTarget::Keep the image goes only where no file
// lies when it is committed.
PullSummary PullIntoImage(Drive& drive, PullRequest request, const std::string& imagePath,
                          CopyObserver& observer, const std::function<bool()>& cancelRequested,
                          ExistingTarget existing = ExistingTarget::Replace);
