# Edits to the unpacked Squirrel 3.1 sources, run once per unpacking by
# CMakeLists.txt with SQUIRREL_ROOT set. Each edit must find its text exactly
# once, so a different tarball fails the configuration instead of building a
# VM that behaves differently.

function(squirrel_edit path old new)
    set(file ${SQUIRREL_ROOT}/${path})
    file(READ ${file} text)
    string(FIND "${text}" "${old}" first)
    string(FIND "${text}" "${old}" last REVERSE)
    if(first EQUAL -1 OR NOT first EQUAL last)
        message(FATAL_ERROR "Squirrel edit: the text to replace in ${path} is not there exactly once:\n${old}")
    endif()
    string(REPLACE "${old}" "${new}" text "${text}")
    file(WRITE ${file} "${text}")
endfunction()

# 1. Integers stay 32 bits wide on 64-bit hosts: squirrel.h no longer turns
#    on _SQ64 by itself.
squirrel_edit(include/squirrel.h
"#if (defined(_WIN64) || defined(_LP64))
#ifndef _SQ64
#define _SQ64
#endif
#endif"
"/* fcdumper: integers are 32 bits wide on every host (no automatic _SQ64). */")

# 2. Pointers are still 64 bits wide, so an object's raw value must cover
#    them: a 64-bit raw value, cleared on construction, and 8-byte alignment.
squirrel_edit(include/sqconfig.h
"#if defined(SQUSEDOUBLE) && !defined(_SQ64) || !defined(SQUSEDOUBLE) && defined(_SQ64)
#ifdef _MSC_VER
typedef __int64 SQRawObjectVal; //must be 64bits
#else
typedef long long SQRawObjectVal; //must be 64bits
#endif
#define SQ_OBJECT_RAWINIT() { _unVal.raw = 0; }
#else
typedef SQUnsignedInteger SQRawObjectVal; //is 32 bits on 32 bits builds and 64 bits otherwise
#define SQ_OBJECT_RAWINIT()
#endif"
"/* fcdumper: raw values cover 64-bit pointers with 32-bit integers. */
#ifdef _MSC_VER
typedef __int64 SQRawObjectVal;
#else
typedef long long SQRawObjectVal;
#endif
#define SQ_OBJECT_RAWINIT() { _unVal.raw = 0; }")
squirrel_edit(include/sqconfig.h
"#if defined(SQUSEDOUBLE) || defined(_SQ64)
#define SQ_ALIGNMENT 8
#else
#define SQ_ALIGNMENT 4
#endif"
"#define SQ_ALIGNMENT 8")
squirrel_edit(squirrel/sqobject.h
"#if defined(SQUSEDOUBLE) && !defined(_SQ64) || !defined(SQUSEDOUBLE) && defined(_SQ64)
#define SQ_REFOBJECT_INIT() SQ_OBJECT_RAWINIT()
#else
#define SQ_REFOBJECT_INIT()
#endif"
"#define SQ_REFOBJECT_INIT() SQ_OBJECT_RAWINIT()")

# 3. Pointers are hashed through size_t, not through the (now 32-bit) integer.
squirrel_edit(squirrel/sqtable.h
"#define hashptr(p)  ((SQHash)(((SQInteger)p) >> 3))"
"#define hashptr(p)  ((SQHash)(((size_t)p) >> 3))")

# 4. A native debug hook can stop the script: when the hook raises an error
#    (sq_throwerror), the VM throws it where the script stands. The hook runs
#    at every line and at every backward jump, so a loop on one line is
#    stopped too. The host uses this for Cancel and for the memory budget.
squirrel_edit(squirrel/sqvm.cpp
"            case _OP_LINE: if (_debughook) CallDebugHook(_SC('l'),arg1); continue;"
"            case _OP_LINE: if (_debughook) { _lasterror.Null(); CallDebugHook(_SC('l'),arg1); if (type(_lasterror) != OT_NULL) SQ_THROW(); } continue;")
squirrel_edit(squirrel/sqvm.cpp
"            case _OP_JMP: ci->_ip += (sarg1); continue;"
"            case _OP_JMP: ci->_ip += (sarg1);
                if (sarg1 < 0 && _debughook) { _lasterror.Null(); CallDebugHook(_SC('l')); if (type(_lasterror) != OT_NULL) SQ_THROW(); }
                continue;")

# 5. The smallest integer divided by -1 does not fit: the fast division path
#    hands that case to ARITH_OP, which raises \"integer overflow\", instead of
#    letting the processor trap.
squirrel_edit(squirrel/sqvm.cpp
"        case OT_INTEGER: { SQInteger i2 = _integer(o2); if(i2 == 0) { Raise_Error(err); SQ_THROW(); } trg = _integer(o1) op i2; } break;\\"
"        case OT_INTEGER: { SQInteger i2 = _integer(o2); if(i2 == 0) { Raise_Error(err); SQ_THROW(); } if(i2 == -1) { _GUARD(ARITH_OP((#op)[0],trg,o1,o2)); } else { trg = _integer(o1) op i2; } } break;\\")

# 6. Only source text is loaded: compiled code (which the loader trusts
#    blindly) is refused, also when a script asks for it with dofile/loadfile.
squirrel_edit(sqstdlib/sqstdio.cpp
"        if(us == SQ_BYTECODE_STREAM_TAG) { //BYTECODE
            sqstd_fseek(file,0,SQ_SEEK_SET);
            if(SQ_SUCCEEDED(sq_readclosure(v,file_read,file))) {
                sqstd_fclose(file);
                return SQ_OK;
            }
        }"
"        if(us == SQ_BYTECODE_STREAM_TAG) {
            sqstd_fclose(file);
            return sq_throwerror(v,_SC(\"compiled scripts are not loaded, only source text\"));
        }")

# 7. The compiler does not rely on assertions (they are compiled out): an
#    expression that leaves its operand stack short, as an assignment to a
#    binary expression does (`x + 1 = 2`), is a compile error instead of a
#    read outside the stack; and a binary expression is a plain value, which
#    cannot be assigned to.
squirrel_edit(squirrel/sqfuncstate.cpp
"SQInteger SQFuncState::PopTarget()
{
    SQUnsignedInteger npos=_targetstack.back();
    assert(npos < _vlocals.size());"
"SQInteger SQFuncState::PopTarget()
{
    if(_targetstack.size() == 0 || (SQUnsignedInteger)_targetstack.back() >= _vlocals.size())
        Error(_SC(\"invalid expression\"));
    SQUnsignedInteger npos=_targetstack.back();")
squirrel_edit(squirrel/sqcompiler.cpp
"        SQInteger op1 = _fs->PopTarget();SQInteger op2 = _fs->PopTarget();
        _fs->AddInstruction(op, _fs->PushTarget(), op1, op2, op3);
    }"
"        SQInteger op1 = _fs->PopTarget();SQInteger op2 = _fs->PopTarget();
        _fs->AddInstruction(op, _fs->PushTarget(), op1, op2, op3);
        _es.etype = EXPR;
    }")

# 8. Calls nest at most 10000 deep. The VM grows its stack by a fixed step,
#    copying it each time, so a runaway recursion would otherwise spend
#    minutes copying before it reaches the memory budget. The check comes
#    before the new frame is set up, so the caller's frame raises the error.
squirrel_edit(squirrel/sqvm.cpp
"bool SQVM::EnterFrame(SQInteger newbase, SQInteger newtop, bool tailcall)
{
    if( !tailcall ) {"
"bool SQVM::EnterFrame(SQInteger newbase, SQInteger newtop, bool tailcall)
{
    if( !tailcall && _callsstacksize >= 10000 ) {
        Raise_Error(_SC(\"stack overflow: calls nest more than 10000 deep\"));
        return false;
    }
    if( !tailcall ) {")
