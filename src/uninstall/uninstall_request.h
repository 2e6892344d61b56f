#pragma once

// What the person taking the product off chose, decided by the program before the removal starts.
struct UninstallRequest {
    // The installing user's whole data folder goes too; otherwise only the data file the install
    // wrote (and its folder when that leaves it empty).
    bool deleteUserData = false;
    // A file some program holds is scheduled for deletion at the next restart and the rest is
    // taken off, instead of failing and putting everything back.
    bool removeHeldAtRestart = false;
};
