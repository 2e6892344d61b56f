#pragma once

// The distribution channel this copy of the installer belongs to.
class CQidGlobal {
public:
    // Resolves the channel id into "Qid", then takes over the folder of an earlier install.
    void Init();
};
