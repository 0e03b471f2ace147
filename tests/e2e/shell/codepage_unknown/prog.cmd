? "NOT RUN"
