// The PostgreSQL client library, loaded when the program first writes to a server database
// instead of at every start: it and the security libraries under it are a dozen libraries
// that a station on the embedded database never uses (see OnDemand.h). The server driver of
// the SQL module loads the same library, so both work on one connection.
#include <libpq-fe.h>

#include "breakfill/OnDemand.h"

namespace {

BF_ON_DEMAND_FAMILY(pq, "The PostgreSQL client library", "libpq.so.5")

} // namespace

extern "C" {

// The macro's "return real(...)" also fits a void function, since C++ lets one return a void
// expression. The address is kept in a static of this function's own, so later calls skip the
// lookup.
void PQclear(PGresult* res)
{
    BF_ON_DEMAND_CALL(pq(), PQclear, res);
}

// The text belongs to res and must not be freed or used after PQclear(res).
char* PQcmdTuples(PGresult* res)
{
    BF_ON_DEMAND_CALL(pq(), PQcmdTuples, res);
}

// Hands back the library's previous processor, which a caller needs if it wants to restore it. The
// library keeps arg as a bare pointer, so what it points to must live as long as the processor is
// set.
PQnoticeProcessor PQsetNoticeProcessor(PGconn* conn, PQnoticeProcessor proc, void* arg)
{
    BF_ON_DEMAND_CALL(pq(), PQsetNoticeProcessor, conn, proc, arg);
}

int PQconsumeInput(PGconn* conn)
{
    BF_ON_DEMAND_CALL(pq(), PQconsumeInput, conn);
}

PGresult* PQdescribePrepared(PGconn* conn, const char* stmt)
{
    BF_ON_DEMAND_CALL(pq(), PQdescribePrepared, conn, stmt);
}

int PQenterPipelineMode(PGconn* conn)
{
    BF_ON_DEMAND_CALL(pq(), PQenterPipelineMode, conn);
}

char* PQerrorMessage(const PGconn* conn)
{
    BF_ON_DEMAND_CALL(pq(), PQerrorMessage, conn);
}

PGresult* PQexec(PGconn* conn, const char* query)
{
    BF_ON_DEMAND_CALL(pq(), PQexec, conn, query);
}

// The parameter arrays go on as bare pointers; nothing is copied or checked here, so each array
// given must hold nParams entries.
PGresult* PQexecPrepared(PGconn* conn, const char* stmtName, int nParams, const char* const* paramValues,
                         const int* paramLengths, const int* paramFormats, int resultFormat)
{
    BF_ON_DEMAND_CALL(pq(), PQexecPrepared, conn, stmtName, nParams, paramValues, paramLengths, paramFormats,
                      resultFormat);
}

int PQexitPipelineMode(PGconn* conn)
{
    BF_ON_DEMAND_CALL(pq(), PQexitPipelineMode, conn);
}

// A null result is passed on unchanged: it is the library's sign that a command has no more
// results, and loops that drain a connection depend on it.
PGresult* PQgetResult(PGconn* conn)
{
    BF_ON_DEMAND_CALL(pq(), PQgetResult, conn);
}

int PQgetisnull(const PGresult* res, int tup_num, int field_num)
{
    BF_ON_DEMAND_CALL(pq(), PQgetisnull, res, tup_num, field_num);
}

// The pointer leads into res's own storage, so copy the value before PQclear(res). A Null field
// also reads as empty text, and only PQgetisnull tells the two apart.
char* PQgetvalue(const PGresult* res, int tup_num, int field_num)
{
    BF_ON_DEMAND_CALL(pq(), PQgetvalue, res, tup_num, field_num);
}

int PQnfields(const PGresult* res)
{
    BF_ON_DEMAND_CALL(pq(), PQnfields, res);
}

int PQnparams(const PGresult* res)
{
    BF_ON_DEMAND_CALL(pq(), PQnparams, res);
}

int PQntuples(const PGresult* res)
{
    BF_ON_DEMAND_CALL(pq(), PQntuples, res);
}

Oid PQparamtype(const PGresult* res, int param_num)
{
    BF_ON_DEMAND_CALL(pq(), PQparamtype, res, param_num);
}

int PQpipelineSync(PGconn* conn)
{
    BF_ON_DEMAND_CALL(pq(), PQpipelineSync, conn);
}

PGresult* PQprepare(PGconn* conn, const char* stmtName, const char* query, int nParams, const Oid* paramTypes)
{
    BF_ON_DEMAND_CALL(pq(), PQprepare, conn, stmtName, query, nParams, paramTypes);
}

char* PQresultErrorMessage(const PGresult* res)
{
    BF_ON_DEMAND_CALL(pq(), PQresultErrorMessage, res);
}

char* PQresultErrorField(const PGresult* res, int fieldcode)
{
    BF_ON_DEMAND_CALL(pq(), PQresultErrorField, res, fieldcode);
}

ExecStatusType PQresultStatus(const PGresult* res)
{
    BF_ON_DEMAND_CALL(pq(), PQresultStatus, res);
}

int PQsendQueryParams(PGconn* conn, const char* command, int nParams, const Oid* paramTypes,
                      const char* const* paramValues, const int* paramLengths, const int* paramFormats,
                      int resultFormat)
{
    BF_ON_DEMAND_CALL(pq(), PQsendQueryParams, conn, command, nParams, paramTypes, paramValues, paramLengths,
                      paramFormats, resultFormat);
}

int PQsendQueryPrepared(PGconn* conn, const char* stmtName, int nParams, const char* const* paramValues,
                        const int* paramLengths, const int* paramFormats, int resultFormat)
{
    BF_ON_DEMAND_CALL(pq(), PQsendQueryPrepared, conn, stmtName, nParams, paramValues, paramLengths, paramFormats,
                      resultFormat);
}

ConnStatusType PQstatus(const PGconn* conn)
{
    BF_ON_DEMAND_CALL(pq(), PQstatus, conn);
}

PGTransactionStatusType PQtransactionStatus(const PGconn* conn)
{
    BF_ON_DEMAND_CALL(pq(), PQtransactionStatus, conn);
}

} // extern "C"
