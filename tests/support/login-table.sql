create table WWW_USERS_LOGIN (LOGIN varchar(40) not null, LAST_TIME timestamp);
