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
#    A function's literals and locals, laid out after its instructions, are
#    8-byte aligned as their pointers require: with 32-bit integers the
#    instructions began 4 bytes off.
squirrel_edit(squirrel/sqtable.h
"#define hashptr(p)  ((SQHash)(((SQInteger)p) >> 3))"
"#define hashptr(p)  ((SQHash)(((size_t)p) >> 3))")
squirrel_edit(squirrel/sqfuncproto.h
"    SQInstruction _instructions[1];"
"    alignas(8) SQInstruction _instructions[1];")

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
#    read outside the stack (also where the compiler only looks at the top,
#    as an array literal does for each element); and a binary expression is
#    a plain value, which cannot be assigned to.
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
squirrel_edit(squirrel/sqfuncstate.cpp
"SQInteger SQFuncState::GetUpTarget(SQInteger n){
    return _targetstack[((_targetstack.size()-1)-n)];
}

SQInteger SQFuncState::TopTarget(){
    return _targetstack.back();
}"
"SQInteger SQFuncState::GetUpTarget(SQInteger n){
    if(n < 0 || (SQUnsignedInteger)n >= _targetstack.size())
        Error(_SC(\"invalid expression\"));
    return _targetstack[((_targetstack.size()-1)-n)];
}

SQInteger SQFuncState::TopTarget(){
    if(_targetstack.size() == 0)
        Error(_SC(\"invalid expression\"));
    return _targetstack.back();
}")
squirrel_edit(squirrel/sqcompiler.cpp
"        SQInteger op1 = _fs->PopTarget();SQInteger op2 = _fs->PopTarget();
        _fs->AddInstruction(op, _fs->PushTarget(), op1, op2, op3);
    }"
"        SQInteger op1 = _fs->PopTarget();SQInteger op2 = _fs->PopTarget();
        _fs->AddInstruction(op, _fs->PushTarget(), op1, op2, op3);
        _es.etype = EXPR;
    }")

# 8. Calls nest at most 10000 deep, counted over the VM and all its threads
#    (each thread has a call stack of its own). The VM grows its stack by a
#    fixed step, copying it each time, so a runaway recursion would otherwise
#    spend minutes copying before it reaches the memory budget. The checks
#    come before the new frame is set up, so the caller's frame raises the
#    error; so does a stack that would grow past the memory budget.
squirrel_edit(squirrel/sqvm.cpp
"bool SQVM::EnterFrame(SQInteger newbase, SQInteger newtop, bool tailcall)
{
    if( !tailcall ) {"
"bool SQVM::EnterFrame(SQInteger newbase, SQInteger newtop, bool tailcall)
{
    if( !tailcall && _ss(this)->_callsdepth >= 10000 ) {
        Raise_Error(_SC(\"stack overflow: calls nest more than 10000 deep\"));
        return false;
    }
    if( newtop + MIN_STACK_OVERHEAD > (SQInteger)_stack.size() && !_nmetamethodscall &&
        !Affords(((size_t)newtop + (MIN_STACK_OVERHEAD << 2) - _stack.size()) * sizeof(SQObjectPtr)) ) {
        return false;
    }
    if( !tailcall ) _ss(this)->_callsdepth++;
    if( !tailcall ) {")
squirrel_edit(squirrel/sqvm.cpp
"    SQInteger css = --_callsstacksize;

    /* First clean out the call stack frame */"
"    SQInteger css = --_callsstacksize;
    _ss(this)->_callsdepth--;

    /* First clean out the call stack frame */")
# A thread released with calls still on its stack (suspended) gives them back.
squirrel_edit(squirrel/sqvm.cpp
"    temp_reg.Null();
    _callstackdata.resize(0);"
"    temp_reg.Null();
    _ss(this)->_callsdepth -= _callsstacksize;
    _callsstacksize = 0;
    _callstackdata.resize(0);")

# 9. A stop ends a script for good: the error it raises passes every
#    try/catch up to the host's call, so that a script cannot catch a Cancel
#    (or a dumper that went away) and go on, nor catch the memory budget and
#    try again. The host stops a script with sq_stopvm; the VM stops it
#    itself when an allocation would exceed the budget (10).
squirrel_edit(include/squirrel.h
"SQUIRREL_API void sq_setnativedebughook(HSQUIRRELVM v,SQDEBUGHOOK hook);"
"SQUIRREL_API void sq_setnativedebughook(HSQUIRRELVM v,SQDEBUGHOOK hook);
/* fcdumper: stops (see SquirrelEdits.cmake) */
#define SQ_STOP_NONE 0
#define SQ_STOP_HOST 1
#define SQ_STOP_MEMORY 2
SQUIRREL_API SQRESULT sq_stopvm(HSQUIRRELVM v,SQInteger reason,const SQChar *error);
SQUIRREL_API SQInteger sq_getstopreason(HSQUIRRELVM v);")
squirrel_edit(squirrel/sqstate.h
"    SQRELEASEHOOK _releasehook;
private:
    SQChar *_scratchpad;"
"    SQRELEASEHOOK _releasehook;
    /* fcdumper: why the script was stopped (SQ_STOP_*), and the calls on
       the stacks of the VM and all its threads */
    SQInteger _stopreason;
    SQInteger _callsdepth;
    /* fcdumper: what GetScratchPad(size) would add to the memory in use */
    size_t ScratchPadGrowth(SQInteger size);
private:
    SQChar *_scratchpad;")
squirrel_edit(squirrel/sqstate.cpp
"    _scratchpad=NULL;
    _scratchpadsize=0;"
"    _scratchpad=NULL;
    _scratchpadsize=0;
    _stopreason=SQ_STOP_NONE;
    _callsdepth=0;")
squirrel_edit(squirrel/sqvm.h
"    void LeaveFrame();"
"    void LeaveFrame();
    /* fcdumper: stops the script with `error` (the first reason counts) */
    void Stop(SQInteger reason,const SQChar *error);
    /* fcdumper: true when `bytes` more stay within the memory budget, else
       false with the script stopped */
    bool Affords(size_t bytes);
    /* fcdumper: Affords a new string of `len` characters made in the scratch pad */
    bool AffordsString(size_t len);")
squirrel_edit(squirrel/sqvm.cpp
"void SQVM::PushNull() { _stack[_top++].Null(); }"
"void SQVM::PushNull() { _stack[_top++].Null(); }

void SQVM::Stop(SQInteger reason,const SQChar *error)
{
    if(_ss(this)->_stopreason == SQ_STOP_NONE) _ss(this)->_stopreason = reason;
    Raise_Error(SQObjectPtr(SQString::Create(_ss(this),error)));
}

bool SQVM::Affords(size_t bytes)
{
    if(scriptmemory::allows(bytes)) return true;
    Stop(SQ_STOP_MEMORY,scriptmemory::kOverBudgetError);
    return false;
}

bool SQVM::AffordsString(size_t len)
{
    if(len >= (size_t)(1u << 30)) return Affords((size_t)-1);
    return Affords(_ss(this)->ScratchPadGrowth(sq_rsl((SQInteger)len + 1)) + sq_rsl(len) + sizeof(SQString));
}")
squirrel_edit(squirrel/sqapi.cpp
"void sq_close(HSQUIRRELVM v)
{"
"SQRESULT sq_stopvm(HSQUIRRELVM v,SQInteger reason,const SQChar *error)
{
    v->Stop(reason,error);
    return SQ_ERROR;
}

SQInteger sq_getstopreason(HSQUIRRELVM v)
{
    return _ss(v)->_stopreason;
}

void sq_close(HSQUIRRELVM v)
{")
squirrel_edit(squirrel/sqpcheader.h
"#include \"sqstate.h\""
"#include \"sqstate.h\"
/* fcdumper: the memory budget and the C stack's depth (squirrel/ in our tree) */
#include \"ScriptMemory.h\"
#include \"ScriptStack.h\"")
squirrel_edit(squirrel/sqvm.cpp
"        while( ci ) {
            if(ci->_etraps > 0) {"
"        while( ci ) {
            if(ci->_etraps > 0 && _ss(this)->_stopreason != SQ_STOP_NONE) {
                /* a stop: this frame's traps are dropped, not taken */
                while(ci->_etraps > 0) { _etraps.pop_back(); traps--; ci->_etraps--; }
            }
            if(ci->_etraps > 0) {")

# 10. The memory budget is kept before allocating wherever one step of a
#     script decides how much the VM allocates: a concatenation (the string
#     and the scratch pad it is made in), tolower/toupper and slices, arrays
#     made, grown, extended, mapped, filtered, sliced or cloned, tables grown
#     or cloned, classes and instances, and the stack (8, and room reserved
#     for a call with many arguments). The VM's allocation functions take
#     sizes as size_t, so that no size is cut to 32 bits on the way.
squirrel_edit(squirrel/squtils.h
"void *sq_vm_malloc(SQUnsignedInteger size);
void *sq_vm_realloc(void *p,SQUnsignedInteger oldsize,SQUnsignedInteger size);
void sq_vm_free(void *p,SQUnsignedInteger size);"
"void *sq_vm_malloc(size_t size);
void *sq_vm_realloc(void *p,size_t oldsize,size_t size);
void sq_vm_free(void *p,size_t size);")
squirrel_edit(squirrel/sqvm.cpp
"    SQInteger l = _string(a)->_len , ol = _string(b)->_len;
    SQChar *s = _sp(sq_rsl(l + ol + 1));"
"    SQInteger l = _string(a)->_len , ol = _string(b)->_len;
    if(!AffordsString((size_t)l + (size_t)ol)) return false;
    SQChar *s = _sp(sq_rsl(l + ol + 1));")
# The scratch pad grows by half again what is asked and shrinks to half when
# 32 times larger than asked; both tests wrapped at 32 bits past 64 MiB,
# which shrank the pad just before a large string was copied into it.
squirrel_edit(squirrel/sqstate.cpp
"        if(_scratchpadsize < size) {
            newsize = size + (size>>1);"
"        if(_scratchpadsize < size) {
            newsize = size + (size>>1);
            if(newsize < size) newsize = size;")
squirrel_edit(squirrel/sqstate.cpp
"        }else if(_scratchpadsize >= (size<<5)) {"
"        }else if(_scratchpadsize / 32 >= size) {")
squirrel_edit(squirrel/sqstate.cpp
"SQChar* SQSharedState::GetScratchPad(SQInteger size)
{"
"size_t SQSharedState::ScratchPadGrowth(SQInteger size)
{
    if(size <= _scratchpadsize) return 0;
    return (size_t)size + (size_t)(size >> 1) - (size_t)_scratchpadsize;
}

SQChar* SQSharedState::GetScratchPad(SQInteger size)
{")
squirrel_edit(squirrel/sqbaselib.cpp
"    SQChar *snew=(_ss(v)->GetScratchPad(sq_rsl(len))); \\"
"    if(!v->AffordsString((size_t)len)) return SQ_ERROR; \\
    SQChar *snew=(_ss(v)->GetScratchPad(sq_rsl(len))); \\")
squirrel_edit(squirrel/sqbaselib.cpp
"    v->Push(SQString::Create(_ss(v),&_stringval(o)[sidx],eidx-sidx));"
"    if(!v->Affords(sq_rsl((size_t)(eidx-sidx)) + sizeof(SQString))) return SQ_ERROR;
    v->Push(SQString::Create(_ss(v),&_stringval(o)[sidx],eidx-sidx));")
squirrel_edit(squirrel/sqarray.h
"    void Append(const SQObject &o){_values.push_back(o);}"
"    void Append(const SQObject &o){_values.push_back(o);}
    /* fcdumper: what Append may add to the memory in use */
    size_t AppendGrowth() { return _values.size() < _values.capacity() ? 0 : (size_t)(_values.size() ? _values.size() : 4) * sizeof(SQObjectPtr); }")
squirrel_edit(squirrel/sqbaselib.cpp
"    SQObject &size = stack_get(v,2);
    if(sq_gettop(v) > 2) {"
"    SQObject &size = stack_get(v,2);
    if(tointeger(size) < 0) return sq_throwerror(v,_SC(\"array: negative size\"));
    if(!v->Affords((size_t)tointeger(size) * sizeof(SQObjectPtr))) return SQ_ERROR;
    if(sq_gettop(v) > 2) {")
squirrel_edit(squirrel/sqbaselib.cpp
"    if(sq_isnumeric(nsize)) {
        if(sq_gettop(v) > 2)"
"    if(sq_isnumeric(nsize)) {
        SQInteger n = tointeger(nsize);
        if(n < 0) return sq_throwerror(v,_SC(\"resize: negative size\"));
        if((SQUnsignedInteger)n > _array(o)->_values.capacity() &&
           !v->Affords(((size_t)n - _array(o)->_values.capacity()) * sizeof(SQObjectPtr))) return SQ_ERROR;
        if(sq_gettop(v) > 2)")
squirrel_edit(squirrel/sqapi.cpp
"    _GETSAFE_OBJ(v, idx, OT_ARRAY,arr);
    _array(*arr)->Append(v->GetUp(-1));"
"    _GETSAFE_OBJ(v, idx, OT_ARRAY,arr);
    if(!v->Affords(_array(*arr)->AppendGrowth())) { v->Pop(); return SQ_ERROR; }
    _array(*arr)->Append(v->GetUp(-1));")
# An array extended by itself copied from its own elements while they moved:
# room is made first.
squirrel_edit(squirrel/sqbaselib.cpp
"static SQInteger array_extend(HSQUIRRELVM v)
{
    _array(stack_get(v,1))->Extend(_array(stack_get(v,2)));"
"static SQInteger array_extend(HSQUIRRELVM v)
{
    SQArray *dest = _array(stack_get(v,1));
    SQArray *src = _array(stack_get(v,2));
    size_t total = (size_t)dest->Size() + (size_t)src->Size();
    if(total > dest->_values.capacity()) {
        if(!v->Affords((total - dest->_values.capacity()) * sizeof(SQObjectPtr))) return SQ_ERROR;
        dest->Reserve((SQInteger)total);
    }
    dest->Extend(src);")
squirrel_edit(squirrel/sqbaselib.cpp
"    SQInteger size = _array(o)->Size();
    SQObjectPtr ret = SQArray::Create(_ss(v),size);"
"    SQInteger size = _array(o)->Size();
    if(!v->Affords((size_t)size * sizeof(SQObjectPtr))) return SQ_ERROR;
    SQObjectPtr ret = SQArray::Create(_ss(v),size);")
squirrel_edit(squirrel/sqbaselib.cpp
"        if(!SQVM::IsFalse(v->GetUp(-1))) {
            _array(ret)->Append(val);"
"        if(!SQVM::IsFalse(v->GetUp(-1))) {
            if(!v->Affords(_array(ret)->AppendGrowth())) return SQ_ERROR;
            _array(ret)->Append(val);")
squirrel_edit(squirrel/sqbaselib.cpp
"    SQArray *arr=SQArray::Create(_ss(v),eidx-sidx);"
"    if(!v->Affords((size_t)(eidx-sidx) * sizeof(SQObjectPtr))) return SQ_ERROR;
    SQArray *arr=SQArray::Create(_ss(v),eidx-sidx);")
squirrel_edit(squirrel/sqtable.h
"    void Finalize();"
"    void Finalize();
    /* fcdumper: what the nodes take, and what a NewSlot of `key` may add to
       the memory in use (a rehash into twice the nodes, or into as many, the
       old ones freed only after the copy) */
    size_t NodesBytes() { return (size_t)_numofnodes * sizeof(_HashNode); }
    size_t NewSlotGrowth(const SQObjectPtr &key) {
        if(type(key) != OT_NULL && _Get(key, HashObj(key) & (_numofnodes - 1))) return 0;
        return _usednodes >= _numofnodes - _numofnodes / 4 ? 2 * NodesBytes() : NodesBytes();
    }")
squirrel_edit(squirrel/sqvm.cpp
"        if(rawcall) _table(self)->NewSlot(key,val); //cannot fail"
"        if(rawcall) {
            if(!Affords(_table(self)->NewSlotGrowth(key))) return false;
            _table(self)->NewSlot(key,val);
        }")
squirrel_edit(squirrel/sqapi.cpp
"    case OT_TABLE:
        _table(self)->NewSlot(key, v->GetUp(-1));
        v->Pop(2);"
"    case OT_TABLE:
        if(!v->Affords(_table(self)->NewSlotGrowth(key))) { v->Pop(2); return SQ_ERROR; }
        _table(self)->NewSlot(key, v->GetUp(-1));
        v->Pop(2);")
squirrel_edit(squirrel/sqvm.cpp
"    case OT_CLASS:
        if(!_class(self)->NewSlot(_ss(this),key,val,bstatic)) {"
"    case OT_CLASS:
        if(!Affords(_class(self)->_members->NewSlotGrowth(key) +
                    ((size_t)_class(self)->_defaultvalues.size() + _class(self)->_methods.size() + 4) * sizeof(SQClassMember)))
            return false;
        if(!_class(self)->NewSlot(_ss(this),key,val,bstatic)) {")
squirrel_edit(squirrel/sqvm.cpp
"        base = _class(_stack._vals[_stackbase + baseclass]);
    }"
"        base = _class(_stack._vals[_stackbase + baseclass]);
        if(!Affords(base->_members->NodesBytes() +
                    ((size_t)base->_defaultvalues.size() + base->_methods.size()) * sizeof(SQClassMember)))
            return false;
    }")
squirrel_edit(squirrel/sqvm.cpp
"bool SQVM::CreateClassInstance(SQClass *theclass, SQObjectPtr &inst, SQObjectPtr &constructor)
{"
"bool SQVM::CreateClassInstance(SQClass *theclass, SQObjectPtr &inst, SQObjectPtr &constructor)
{
    if(!Affords(sizeof(SQInstance) + ((size_t)theclass->_defaultvalues.size() + 1) * sizeof(SQObjectPtr) + theclass->_udsize))
        return false;")
squirrel_edit(squirrel/sqvm.cpp
"    case OT_TABLE:
        newobj = _table(self)->Clone();"
"    case OT_TABLE:
        if(!Affords(_table(self)->NodesBytes() + sizeof(SQTable))) return false;
        newobj = _table(self)->Clone();")
squirrel_edit(squirrel/sqvm.cpp
"        newobj = _instance(self)->Clone(_ss(this));"
"        if(!Affords(sizeof(SQInstance) + ((size_t)_instance(self)->_class->_defaultvalues.size() + 1) * sizeof(SQObjectPtr) + _instance(self)->_class->_udsize))
            return false;
        newobj = _instance(self)->Clone(_ss(this));")
squirrel_edit(squirrel/sqvm.cpp
"    case OT_ARRAY:
        target = _array(self)->Clone();"
"    case OT_ARRAY:
        if(!Affords((size_t)_array(self)->Size() * sizeof(SQObjectPtr) + sizeof(SQArray))) return false;
        target = _array(self)->Clone();")
# Stack room for what a native pushes: the stack was grown without a look at
# the budget and without moving the open outers (references into the stack)
# along, and acall pushed every element of its array without any room made.
squirrel_edit(squirrel/sqapi.cpp
"    if (((SQUnsignedInteger)v->_top + nsize) > v->_stack.size()) {
        if(v->_nmetamethodscall) {
            return sq_throwerror(v,_SC(\"cannot resize stack while in  a metamethod\"));
        }
        v->_stack.resize(v->_stack.size() + ((v->_top + nsize) - v->_stack.size()));
    }"
"    if(nsize < 0) return sq_throwerror(v,_SC(\"negative size\"));
    size_t need = (size_t)v->_top + (size_t)nsize + MIN_STACK_OVERHEAD;
    if (need > v->_stack.size()) {
        if(v->_nmetamethodscall) {
            return sq_throwerror(v,_SC(\"cannot resize stack while in  a metamethod\"));
        }
        if(!v->Affords((need - v->_stack.size()) * sizeof(SQObjectPtr))) return SQ_ERROR;
        v->_stack.resize((SQUnsignedInteger)need);
        v->RelocateOuters();
    }")
squirrel_edit(squirrel/sqbaselib.cpp
"    SQInteger nparams=aparams->Size();
    v->Push(stack_get(v,1));"
"    SQInteger nparams=aparams->Size();
    if(SQ_FAILED(sq_reservestack(v,nparams + 1))) return SQ_ERROR;
    v->Push(stack_get(v,1));")
# A thread is called only while idle (a call into a running or suspended
# thread stacked a second run on its frames), with room for its arguments.
squirrel_edit(squirrel/sqbaselib.cpp
"        SQInteger nparams = sq_gettop(v);
        _thread(o)->Push(_thread(o)->_roottable);"
"        SQInteger nparams = sq_gettop(v);
        if(sq_getvmstate(_thread(o)) != SQ_VMSTATE_IDLE)
            return sq_throwerror(v,_SC(\"cannot call a thread that is running or suspended\"));
        if(SQ_FAILED(sq_reservestack(_thread(o),nparams + 1))) {
            v->_lasterror = _thread(o)->_lasterror;
            return SQ_ERROR;
        }
        _thread(o)->Push(_thread(o)->_roottable);")

# 11. The C stack: the VM raises an error while enough of it is left where a
#     script decides how deep C recursion goes (ScriptStack.h): every run of
#     the interpreter loop (a call back into script code from a native or a
#     metamethod, also across threads), every token the compiler reads (it
#     recurses on each parenthesis, operator and block), and every step
#     along a chain of delegates. The garbage collector marks what lies
#     deeper from a worklist instead. Releasing an object releases what it
#     holds: a release that comes while another runs on the same thread is
#     queued and done by the outer one, so a 300,000-deep chain of arrays is
#     freed in a loop instead of a recursion 300,000 deep.
squirrel_edit(squirrel/sqvm.cpp
"    if ((_nnativecalls + 1) > MAX_NATIVE_CALLS) { Raise_Error(_SC(\"Native stack overflow\")); return false; }"
"    if ((_nnativecalls + 1) > MAX_NATIVE_CALLS) { Raise_Error(_SC(\"Native stack overflow\")); return false; }
    if (scriptstack::exhausted()) { Raise_Error(_SC(\"stack overflow: the script nests too deeply\")); return false; }")
squirrel_edit(squirrel/sqcompiler.cpp
"    void Lex(){ _token = _lex.Lex();}"
"    void Lex(){
        if(scriptstack::exhausted()) Error(_SC(\"the script nests too deeply\"));
        if(scriptmemory::overBudget()) Error(_SC(\"%s\"), scriptmemory::kOverBudgetError);
        _token = _lex.Lex();
    }")
squirrel_edit(squirrel/sqvm.cpp
"        //delegation
        if(_delegable(self)->_delegate) {
            if(Get(SQObjectPtr(_delegable(self)->_delegate),key,dest,0,DONT_FALL_BACK)) return FALLBACK_OK;"
"        //delegation
        if(_delegable(self)->_delegate) {
            if(scriptstack::exhausted()) { Raise_Error(_SC(\"%s\"), fc_chainerror); return FALLBACK_ERROR; }
            if(Get(SQObjectPtr(_delegable(self)->_delegate),key,dest,0,DONT_FALL_BACK)) return FALLBACK_OK;
            if(IsChainError(_lasterror)) return FALLBACK_ERROR;")
squirrel_edit(squirrel/sqvm.cpp
"        if(_table(self)->_delegate) {
            if(Set(_table(self)->_delegate,key,val,DONT_FALL_BACK)) return FALLBACK_OK;"
"        if(_table(self)->_delegate) {
            if(scriptstack::exhausted()) { Raise_Error(_SC(\"%s\"), fc_chainerror); return FALLBACK_ERROR; }
            if(Set(_table(self)->_delegate,key,val,DONT_FALL_BACK)) return FALLBACK_OK;
            if(IsChainError(_lasterror)) return FALLBACK_ERROR;")
# The error of a chain too long passes every level back up (a failed lookup
# in a delegate otherwise reads as \"not found\" one level up).
squirrel_edit(squirrel/sqvm.cpp
"#define FALLBACK_OK         0"
"static const SQChar *const fc_chainerror = _SC(\"stack overflow: the chain of delegates is too long\");
static bool IsChainError(const SQObjectPtr &e)
{
    return type(e) == OT_STRING && scstrcmp(_stringval(e), fc_chainerror) == 0;
}

#define FALLBACK_OK         0")
squirrel_edit(squirrel/sqobject.h
"    SQUnsignedInteger _uiRef;
    struct SQWeakRef *_weakref;
    SQRefCounted() { _uiRef = 0; _weakref = NULL; }"
"    SQUnsignedInteger _uiRef;
    struct SQWeakRef *_weakref;
    SQRefCounted *_nextrelease; /* fcdumper: set while queued for release */
    SQRefCounted() { _uiRef = 0; _weakref = NULL; _nextrelease = NULL; }")
squirrel_edit(squirrel/sqobject.h
"#define _realval(o) (type((o)) != OT_WEAKREF?(SQObject)o:_weakref(o)->_obj)"
"#define _realval(o) (type((o)) != OT_WEAKREF?(SQObject)o:_weakref(o)->_obj)

/* fcdumper: releases an object whose count reached 0; queued when another
   release runs on this thread (sqobject.cpp) */
void sq_releaserefcounted(SQRefCounted *p);")
squirrel_edit(squirrel/sqobject.h
"#define __Release(type,unval) if(ISREFCOUNTED(type) && ((--unval.pRefCounted->_uiRef)==0))  \\
        {   \\
            unval.pRefCounted->Release();   \\
        }"
"#define __Release(type,unval) if(ISREFCOUNTED(type) && ((--unval.pRefCounted->_uiRef)==0))  \\
        {   \\
            sq_releaserefcounted(unval.pRefCounted);   \\
        }")
squirrel_edit(squirrel/sqobject.h
"        if((obj)->_uiRef == 0) \\
            (obj)->Release(); \\"
"        if((obj)->_uiRef == 0) \\
            sq_releaserefcounted(obj); \\")
squirrel_edit(squirrel/sqobject.cpp
"bool SQDelegable::SetDelegate(SQTable *mt)
{"
"static SQRefCounted *const fc_releaseend = (SQRefCounted *)&fc_releaseend;
static thread_local SQRefCounted *fc_releasequeue = fc_releaseend;
static thread_local bool fc_releasing = false;

void sq_releaserefcounted(SQRefCounted *p)
{
    if(fc_releasing) {
        if(!p->_nextrelease) {
            p->_nextrelease = fc_releasequeue;
            fc_releasequeue = p;
        }
        return;
    }
    fc_releasing = true;
    p->Release();
    while(fc_releasequeue != fc_releaseend) {
        SQRefCounted *q = fc_releasequeue;
        fc_releasequeue = q->_nextrelease;
        q->_nextrelease = NULL;
        /* taken again since it was queued: it lives on */
        if(q->_uiRef == 0) q->Release();
    }
    fc_releasing = false;
}

bool SQDelegable::SetDelegate(SQTable *mt)
{")
squirrel_edit(squirrel/sqstate.cpp
"void SQSharedState::MarkObject(SQObjectPtr &o,SQCollectable **chain)
{
    switch(type(o)){"
"static thread_local sqvector<SQObject> *fc_markqueue = NULL;
static thread_local bool fc_marknow = false;

void SQSharedState::MarkObject(SQObjectPtr &o,SQCollectable **chain)
{
    if(fc_markqueue && !fc_marknow && ISREFCOUNTED(type(o)) && scriptstack::exhausted()) {
        fc_markqueue->push_back(o);
        return;
    }
    fc_marknow = false;
    switch(type(o)){")
squirrel_edit(squirrel/sqstate.cpp
"    SQVM *vms = _thread(_root_vm);

    vms->Mark(tchain);"
"    SQVM *vms = _thread(_root_vm);
    sqvector<SQObject> queue;
    fc_markqueue = &queue;

    vms->Mark(tchain);")
squirrel_edit(squirrel/sqstate.cpp
"    MarkObject(_weakref_default_delegate,tchain);

}"
"    MarkObject(_weakref_default_delegate,tchain);
    while(queue.size() > 0) {
        SQObjectPtr o = queue.back();
        queue.pop_back();
        fc_marknow = true;
        MarkObject(o,tchain);
    }
    fc_markqueue = NULL;
}")

# 12. What a script must not do to the host: replace the host's debug hook
#     (it stops scripts on Cancel and over the memory budget) or turn off
#     the line information it runs on, give every function a line event
#     (a lambda had none, so one calling itself in a tail call never met the
#     hook), set a null root table (the next closure read through it),
#     suspend the main VM (nothing resumes it), or ask for the stack of a
#     negative level (read before the call stack).
squirrel_edit(squirrel/sqbaselib.cpp
"static SQInteger base_setdebughook(HSQUIRRELVM v)
{"
"static SQInteger base_setdebughook(HSQUIRRELVM v)
{
    if(v->_debughook_native)
        return sq_throwerror(v,_SC(\"setdebughook: the program's debug hook cannot be replaced\"));")
squirrel_edit(squirrel/sqbaselib.cpp
"    sq_enabledebuginfo(v,SQVM::IsFalse(o)?SQFalse:SQTrue);"
"    if(!v->_debughook_native) sq_enabledebuginfo(v,SQVM::IsFalse(o)?SQFalse:SQTrue);")
squirrel_edit(squirrel/sqcompiler.cpp
"        if(lambda) {
            Expression();"
"        if(lambda) {
            _fs->AddLineInfos(_lex._currentline, _lineinfo, true);
            Expression();")
squirrel_edit(squirrel/sqapi.cpp
"    if(sq_istable(o) || sq_isnull(o)) {
        v->_roottable = o;"
"    if(sq_istable(o)) {
        v->_roottable = o;")
squirrel_edit(squirrel/sqbaselib.cpp
"static SQInteger base_suspend(HSQUIRRELVM v)
{"
"static SQInteger base_suspend(HSQUIRRELVM v)
{
    if(v == _thread(_ss(v)->_root_vm))
        return sq_throwerror(v,_SC(\"suspend: only a thread can be suspended\"));")
squirrel_edit(squirrel/sqdebug.cpp
"    if (cssize > level) {
        memset(si, 0, sizeof(SQStackInfos));"
"    if (level >= 0 && cssize > level) {
        memset(si, 0, sizeof(SQStackInfos));")
squirrel_edit(squirrel/sqdebug.cpp
"    if (cssize > level) {
        SQVM::CallInfo &ci = v->_callsstack[cssize-level-1];
        if(sq_isclosure(ci._closure)) {"
"    if (level >= 0 && cssize > level) {
        SQVM::CallInfo &ci = v->_callsstack[cssize-level-1];
        if(sq_isclosure(ci._closure)) {")

# 13. The lexer reads the first character when it is set up, and an invalid
#     one (a UTF-16 file's first character above 255) raised the compile
#     error through a jump buffer not yet set: the lexer is set up inside
#     the compiler's error trap instead.
squirrel_edit(squirrel/sqcompiler.cpp
"        _vm=v;
        _lex.Init(_ss(v), rg, up,ThrowError,this);"
"        _vm=v;
        _lexread = rg;
        _lexup = up;")
squirrel_edit(squirrel/sqcompiler.cpp
"        if(setjmp(_errorjmp) == 0) {
            Lex();"
"        if(setjmp(_errorjmp) == 0) {
            _lex.Init(_ss(_vm), _lexread, _lexup, ThrowError, this);
            Lex();")
squirrel_edit(squirrel/sqcompiler.cpp
"    jmp_buf _errorjmp;
    SQVM *_vm;"
"    jmp_buf _errorjmp;
    SQVM *_vm;
    SQLEXREADFUNC _lexread;
    SQUserPointer _lexup;")
