// simadoquery.h: runs one SQL statement on a connection the host keeps open
// under a name.
#pragma once

#include "host/hostlib.h"

#include <string>

namespace paramset::commconfig {

class TSimAdoQuery {
public:
    TSimAdoQuery() = default;
    ~TSimAdoQuery();
    TSimAdoQuery(const TSimAdoQuery &) = delete;
    TSimAdoQuery &operator=(const TSimAdoQuery &) = delete;

    // True when the statement succeeded; otherwise `message` says why. The
    // last flag has no effect; callers of the original interface pass it.
    bool ExecuteSQL(const std::string &connectionName, const std::string &sql, std::string &message,
                    bool returnsRows, bool unused = false);

    // What a statement fails with when the host has no open connection of
    // that name.
    static std::string MissingConnectionMessage(const std::string &connectionName);

    bool returnsRows() const { return returnsRows_; }
    // The row set of the last row-returning statement, owned by the query.
    host::DBRowSet *rowSet() const { return rowSet_; }

private:
    void releaseObjects();

    bool returnsRows_ = false;
    host::DBCommand *command_ = nullptr;
    host::DBRowSet *rowSet_ = nullptr;
};

} // namespace paramset::commconfig
