#pragma once
// The process's private resident memory (RssAnon: heap, stacks, anonymous maps, without the
// shared libraries' pages), in kB; -1 where the system does not say.
long PrivateMemoryKb();
