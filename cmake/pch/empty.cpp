// The precompiled headers need a source to belong to; this one has nothing of its own.
