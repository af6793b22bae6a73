#pragma once
// zel_ChangeArticleDb: replaces the connected article database with one the
// user chooses from the network's article databases. An old article
// database that cannot be disconnected stays in place; a chosen one that
// does not connect leaves the session without an article database. The run
// always answers 1.

#include "zel_Command.h"

class zel_ChangeArticleDb : public zel_Command {
public:
    zel_ChangeArticleDb() = default;
    ~zel_ChangeArticleDb() noexcept override = default;

    int step() override;
};
