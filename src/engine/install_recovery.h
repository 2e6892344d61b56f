#pragma once

// At start-up, before the install folder is decided: puts back what installs killed half-way left
// (see StagedInstall::RecoverInterruptedInstalls), letting their journals touch only the product's
// own links outside each install folder. The folder's check then sees it as it was before.
void RecoverInterruptedInstalls();
