* the session is typed at the prompt (see stdin)
